// The clip bank: clips found by name in the content folder and read whole, decoded by
// ogg_file (Ogg Vorbis, the game's own clips) or wav_file. See clip_bank.h.
#include "runtime/audio/clip_bank.h"

#include <filesystem>

#include "engine/log.h"
#include "runtime/audio/ogg_file.h"
#include "runtime/audio/wav_file.h"
#include "runtime/core/content_path.h"
#include "runtime/core/read_file.h"

namespace runtime {

namespace {

// Resolves a clip name to a file in the folder, reads it whole and decodes it into the bank's
// format. Results are cached by name, failures included as nullptr, so a bad clip is tried and
// logged once. Because a cached clip is not converted again, the output format has to be set
// before the first lookup.
constexpr uintmax_t kMaxSoundFileBytes = 64u << 20;  // a sound file

}  // namespace

ClipBank::ClipBank(engine::Log& log, std::string folder) : log_(log), folder_(std::move(folder)) {}

void ClipBank::setOutputFormat(int rate, int channels) {
    rate_ = rate;
    channels_ = channels;
}

std::shared_ptr<const Clip> ClipBank::find(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const Clip> result;
    std::string path, error;
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    // The path check runs first and load is skipped if it fails, so `error` holds the reason of
    // the step that failed.
    if (contentPath(folder_, name, {".ogg", ".wav"}, path, error) && load(path, rate_, channels_, *clip, error))
        result = std::move(clip);
    else
        log_.error("Audio clip '" + name + "': " + error);
    clips_[name] = result;
    return result;
}

bool ClipBank::load(const std::string& path, int rate, int channels, Clip& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read " + path;
        return false;
    }
    auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so a file over the limit is turned down without being loaded.
    if (ec || size > kMaxSoundFileBytes) {
        error = path + ": larger than " + std::to_string(kMaxSoundFileBytes >> 20) + " MB";
        return false;
    }
    std::vector<unsigned char> bytes;
    FileError why;
    if (!readFile(path, bytes, fileKinds::kSound, &why)) {
        error = why.message();
        return false;
    }
    // The bytes decide, not the extension: Ogg data in a .wav file still goes to the Ogg decoder.
    if (looksLikeOgg(bytes)) return decodeOgg(bytes, path, rate, channels, out, error);
    return decodeWav(bytes, path, rate, channels, out, error);
}

}  // namespace runtime
