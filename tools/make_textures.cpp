// Draws the game's textures procedurally into small files: the house's surfaces (wood,
// stained wallpaper, tiles, concrete, plaster, fabric, metal, skin) and the interface's
// pictures (crosshairs, the blood screen, the code note, the coin, the day banners, the
// buttons, the character portraits, the lock and key icons, the bars, the logo). A picture
// with no transparent pixel is written as JPEG (libjpeg-turbo), any other as PNG (libpng,
// zlib's best compression); the game reads either by name. Every texture has a fixed seed, so a run writes the same bytes
// every time.
//
//   make_textures content/textures           writes every texture there
//   make_textures --check content/textures   exit 1, naming each file, unless every
//                                            texture there is exactly what it draws (and
//                                            none is left over in the other format)
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include "runtime/core/read_file.h"
#include "tools/textures.h"

namespace {

constexpr int kJpegQuality = 90;

// True when every pixel of the picture is opaque.
bool opaque(const std::vector<unsigned char>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// The picture as a baseline JPEG file's bytes (its colour only); empty when encoding fails.
std::vector<unsigned char> jpeg(const tex::Picture& picture, const std::vector<unsigned char>& rgba) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(picture.width()) * 3);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x * 3 + c)] =
                    rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width()) + static_cast<size_t>(x)) * 4 +
                         static_cast<size_t>(c)];
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> file(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
}

// The picture as a PNG file's bytes (8-bit RGBA, every row filter tried, zlib at level 9);
// empty when encoding fails.
std::vector<unsigned char> png(const tex::Picture& picture, const std::vector<unsigned char>& rgba) {
    std::vector<unsigned char> file;
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = write ? png_create_info_struct(write) : nullptr;
    if (!info || setjmp(png_jmpbuf(write))) {
        png_destroy_write_struct(&write, &info);
        return {};
    }
    png_set_write_fn(
        write, &file,
        [](png_structp w, png_bytep data, png_size_t size) {
            auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(w));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(write, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(write, 9);
    png_set_filter(write, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(write, info);
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(write, rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width()) * 4);
    png_write_end(write, nullptr);
    png_destroy_write_struct(&write, &info);
    return file;
}

struct Texture {
    const char* name;  // the file's name without ".png" or ".jpg", as scenes name it
    std::function<tex::Picture()> draw;
};

std::vector<Texture> textures() {
    using namespace tex;
    std::vector<Texture> list = {
        {"wood", [] { return woodPlanks(11); }},
        {"wallpaper", [] { return stainedWallpaper(12); }},
        {"tiles", [] { return dirtyTiles(13); }},
        {"concrete", [] { return concrete(14); }},
        {"plaster", [] { return plaster(15); }},
        {"fabric", [] { return fabric(16); }},
        {"metal", [] { return rustyMetal(17); }},
        {"skin", [] { return skin(18); }},
        {"crosshair_red", [] { return crosshair(rgb(0.95f, 0.12f, 0.1f)); }},
        {"crosshair_green", [] { return crosshair(rgb(0.25f, 0.95f, 0.3f)); }},
        {"blood_screen", [] { return bloodScreen(21); }},
        {"code_item", [] { return codeNote(22, false); }},
        {"code_note", [] { return codeNote(22, true); }},
        {"coin", [] { return coin(); }},
        {"injection_button", [] { return injectionButton(); }},
        {"joystick", [] { return joystick(); }},
        {"lock", [] { return padlockIcon(); }},
        {"key", [] { return keyIcon(); }},
        {"hide_button", [] { return eyeButton(false); }},
        {"show_button", [] { return eyeButton(true); }},
        {"splash_bar", [] { return bar(31, 256, 32, rgb(0.35f, 0.02f, 0.02f), rgb(0.75f, 0.06f, 0.04f)); }},
        {"time_bar", [] { return bar(32, 256, 16, rgb(0.75f, 0.6f, 0.2f), rgb(0.7f, 0.08f, 0.05f)); }},
        {"splash_logo", [] { return logo(33); }},
    };
    static const char* days[] = {"day_1", "day_2", "day_3", "day_4", "day_5"};
    for (int d = 0; d < 5; ++d) list.push_back({days[d], [d] { return dayBanner(d + 1, 40u + static_cast<uint32_t>(d)); }});
    static const char* items[] = {"item_0", "item_1", "item_2"};
    for (int i = 0; i < 3; ++i) list.push_back({items[i], [i] { return portrait(i, 50u + static_cast<uint32_t>(i)); }});
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 && argv[1][0] != '-') && !check) {
        std::fprintf(stderr, "usage: make_textures [--check] <folder>\n");
        return 2;
    }
    std::filesystem::path folder = argv[argc - 1];
    if (!check) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "make_textures: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
            return 1;
        }
    }
    int bad = 0;
    for (const Texture& t : textures()) {
        tex::Picture picture = t.draw();
        std::vector<unsigned char> rgba = picture.bytes();
        bool asJpeg = opaque(rgba);
        std::vector<unsigned char> encoded = asJpeg ? jpeg(picture, rgba) : png(picture, rgba);
        std::filesystem::path file = folder / (std::string(t.name) + (asJpeg ? ".jpg" : ".png"));
        std::filesystem::path other = folder / (std::string(t.name) + (asJpeg ? ".png" : ".jpg"));
        std::error_code ec;
        if (encoded.empty()) {
            std::fprintf(stderr, "make_textures: %s: the picture could not be encoded\n", t.name);
            ++bad;
        } else if (check && std::filesystem::exists(other, ec)) {
            std::fprintf(stderr, "%s is left over: make_textures writes %s\n", other.string().c_str(), file.string().c_str());
            ++bad;
        } else if (check) {
            std::vector<unsigned char> committed;
            if (!runtime::readFile(file.string(), committed)) {
                std::fprintf(stderr, "%s is missing\n", file.string().c_str());
                ++bad;
            } else if (committed != encoded) {
                std::fprintf(stderr, "%s differs from what make_textures draws\n", file.string().c_str());
                ++bad;
            }
        } else {
            std::filesystem::remove(other, ec);  // the texture in its former format
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
            if (!out) {
                std::fprintf(stderr, "make_textures: cannot write %s\n", file.string().c_str());
                ++bad;
            }
        }
    }
    if (check && bad == 0) std::printf("textures ok\n");
    return bad ? 1 : 0;
}
