// The texture cache: content/textures/<name>.png (or .jpg) loaded once through
// runtime/images, the magenta checker (one log line per name) when a picture is missing or bad.
#include "runtime/render/texture_cache.h"

#include "engine/log.h"
#include "runtime/core/content_path.h"
#include "runtime/images/image_codec.h"
#include "runtime/render/gl_texture.h"

namespace runtime {

// Turns texture names and run-time pictures into GL texture ids, uploading on the first request
// and answering later ones from two maps. Named textures go through entry(), which remembers
// failures too. Run-time pictures are keyed by address and held weakly, so the cache doesn't keep
// them alive. Both ways share one checker texture, made when first needed.
TextureCache::TextureCache(std::string folder, engine::Log& log) : folder_(std::move(folder)), log_(log) {}

TextureCache::~TextureCache() {
    // Failed names hold the checker's id, so they are passed over here and the checker is deleted
    // once, at the end.
    for (auto& [name, e] : entries_)
        if (e.id != checker_) deleteTexture(e.id);
    for (auto& [key, m] : made_) deleteTexture(m.id);
    deleteTexture(checker_);
}

unsigned TextureCache::checker() {
    if (!checker_) checker_ = uploadTexture(checkerPicture());
    return checker_;
}

const TextureCache::Entry& TextureCache::entry(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    Entry e;
    std::string path, error;
    engine::Texture picture;
    // A refused name stops at the first call and nothing is loaded for it; the log line takes its
    // reason from error.
    if (!contentPath(folder_, name, {".png", ".jpg"}, path, error) || !loadImageFile(path, picture, error)) {
        log_.warning("texture \"" + name + "\": " + error + "; drawn as a magenta checker");
        e.id = checker();
        e.size = engine::Vec2(64, 64);
    } else {
        e.id = uploadTexture(picture);
        e.size = engine::Vec2(picture.width, picture.height);
    }
    // Failures are stored as well, so a bad name is tried and logged once.
    return entries_.emplace(name, e).first->second;
}

unsigned TextureCache::texture(const std::string& name) { return entry(name).id; }

engine::Vec2 TextureCache::size(const std::string& name) { return entry(name).size; }

unsigned TextureCache::texture(const std::shared_ptr<const engine::Texture>& picture) {
    if (!picture || picture->empty()) return checker();
    // This has to come before the lookup: a new picture can get a freed one's address, and the old
    // entry would then answer with the wrong texture.
    for (auto it = made_.begin(); it != made_.end();) {  // pictures no one shows any more
        if (it->second.picture.expired()) {
            deleteTexture(it->second.id);
            it = made_.erase(it);
        } else {
            ++it;
        }
    }
    auto it = made_.find(picture.get());
    if (it != made_.end()) return it->second.id;
    unsigned id = uploadTexture(*picture);
    made_.emplace(picture.get(), Made{picture, id});
    return id;
}

}  // namespace runtime
