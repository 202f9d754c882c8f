// The floor the game's start and memory are measured against: an SDL2 window with the same
// OpenGL context the game asks for (3.3 core, else GLES 3.0; double-buffered, 24-bit depth,
// vsync), cleared and shown, and nothing else. With --announce-first-frame it prints
// "vormel: first frame shown" once the first frame's swap returns; it draws --frames frames
// (1 unless given) and ends. Used by bench/startup_bench.cpp; no part of the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/render/gl.h"

int main(int argc, char** argv) {
    int width = 1280, height = 720;
    long frames = 1;
    bool announce = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--announce-first-frame") {
            announce = true;
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
                std::fprintf(stderr, "empty_window: --size needs WIDTHxHEIGHT\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: vormel_empty_window [--size WxH] [--frames N] [--announce-first-frame]\n");
            return 2;
        }
    }
    // The game's rule: no display at all draws offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    const int attempts[2][3] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    for (const auto& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a[2]);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) continue;
        gl = SDL_GL_CreateContext(window);
        if (gl) break;
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!gl) {
        std::fprintf(stderr, "empty_window: no GL context (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    for (long f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (f == 0 && announce) {
            std::printf("vormel: first frame shown\n");
            std::fflush(stdout);
        }
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
