// The one shader source under GLES 3.0: the renderer builds its programs with the ES
// prefix on a GLES 3.0 context and draws the lit room.
#include <SDL.h>

#include "engine/camera.h"
#include "runtime/host/scene_file.h"
#include "runtime/render/gl.h"
#include "runtime/render/renderer.h"
#include "tests/runtime/render/render_fixture.h"

namespace {

// Draws one frame of a lit scene on an OpenGL ES context and reads back a pixel to show that light
// reached it. The steps depend on their order: video driver, context attributes, window, context,
// then renderer, with teardown in reverse. The fixture supplies the world and host that the scene
// is loaded into.
class GlesTest : public HostFixture {};

TEST_F(GlesTest, ShadersBuildAndDrawOnGles3) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Attributes persist between windows in one process, so earlier settings are cleared first,
    // and the new ones must be set before the window is created.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    ASSERT_NE(gl, nullptr) << SDL_GetError();
    // Matches only the major version, since a driver may return a later 3.x context for a 3.0
    // request.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("OpenGL ES 3"), std::string::npos);
    {
        // The inner block destroys the renderer while its context still exists.
        runtime::Renderer renderer(world(), host().options().contentDir, runtime::GlFlavour::Es);
        ASSERT_TRUE(renderer.ok()) << renderer.error();
        std::string error;
        ASSERT_TRUE(runtime::loadSceneOrFile(world(), std::string(VORMEL_RENDER_FIXTURES) + "/lit_room.json", error)) << error;
        host().frame(1.0f / 30);
        renderer.draw(320, 180);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> centre(4);
        glReadPixels(160, 90, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
        // The bytes are summed as int, so they can't wrap; alpha is left out because it says
        // nothing about brightness.
        EXPECT_GT(centre[0] + centre[1] + centre[2], 60);  // the flashlight on the far wall
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
