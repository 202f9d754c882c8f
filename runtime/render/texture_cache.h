// GL textures of content/textures/<name>.png (or <name>.jpg), loaded once and kept until
// the cache goes (with the GL context current). A missing or bad picture is a magenta checker and one log
// line naming it; names go through the content-path check (no absolute names, no "..").
// Depends on OpenGL and runtime/images (stb_image); call only with the context current.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/math.h"

namespace engine {
class Log;
struct Texture;
}  // namespace engine

namespace runtime {

class TextureCache {
public:
    // `folder` is the content folder of textures ("<content>/textures"); problems go to `log`.
    TextureCache(std::string folder, engine::Log& log);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // GL texture id of content/textures/<name>.png, loaded once; the magenta checker (one
    // log line) when missing or bad.
    unsigned texture(const std::string& name);
    // Width and height in pixels of that texture (the checker's when missing).
    engine::Vec2 size(const std::string& name);
    // GL texture id of a picture made at run time (a download on a UI image), uploaded on
    // first use; freed once no one but the cache holds the picture.
    unsigned texture(const std::shared_ptr<const engine::Texture>& picture);

private:
    struct Entry {
        unsigned id = 0;
        engine::Vec2 size{0, 0};
    };
    const Entry& entry(const std::string& name);
    unsigned checker();

    std::string folder_;
    engine::Log& log_;
    std::map<std::string, Entry> entries_;
    struct Made {
        std::weak_ptr<const engine::Texture> picture;
        unsigned id = 0;
    };
    std::map<const engine::Texture*, Made> made_;
    unsigned checker_ = 0;
};

}  // namespace runtime
