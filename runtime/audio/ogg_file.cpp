// Ogg Vorbis files decoded by libvorbisfile from memory. See ogg_file.h.
#include "runtime/audio/ogg_file.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "runtime/audio/sound_conversion.h"

namespace runtime {

namespace {

// The file held against the Ogg page structure before a decoder sees it: every byte is in a
// whole page with a good checksum, and no stream misses a page (the decoder would skip a
// damaged page and play on). Empty when it holds, else why not.
std::string checkPages(const std::vector<unsigned char>& file) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::string bad = buffer ? "" : "it cannot be read";
    if (buffer) {
        std::memcpy(buffer, file.data(), file.size());
        ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    }
    std::map<int, long> nextPage;  // by stream serial
    size_t at = 0;
    while (bad.empty()) {
        ogg_page page;
        long step = ogg_sync_pageseek(&sync, &page);
        if (step == 0) {
            if (at < file.size()) bad = "the file ends inside a page, " + std::to_string(at) + " bytes in";
            break;
        }
        if (step < 0) {
            bad = "a damaged page " + std::to_string(at) + " bytes in (its checksum or header is wrong)";
            break;
        }
        auto [it, first] = nextPage.try_emplace(ogg_page_serialno(&page), ogg_page_pageno(&page));
        if (ogg_page_pageno(&page) != it->second) bad = "a page is missing " + std::to_string(at) + " bytes in";
        it->second = ogg_page_pageno(&page) + 1;
        at += static_cast<size_t>(step);
    }
    ogg_sync_clear(&sync);
    return bad;
}

// The file's bytes as libvorbisfile's data source.
struct Source {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
};

size_t readSource(void* to, size_t size, size_t count, void* source) {
    auto& s = *static_cast<Source*>(source);
    if (size == 0) return 0;
    size_t n = std::min(count, (s.bytes.size() - s.at) / size);
    if (n > 0) std::memcpy(to, s.bytes.data() + s.at, n * size);
    s.at += n * size;
    return n;
}

int seekSource(void* source, ogg_int64_t offset, int whence) {
    auto& s = *static_cast<Source*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.at)
                                            : static_cast<ogg_int64_t>(s.bytes.size());
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(s.bytes.size())) return -1;
    s.at = static_cast<size_t>(to);
    return 0;
}

long tellSource(void* source) { return static_cast<long>(static_cast<Source*>(source)->at); }

std::string openError(int code) {
    switch (code) {
        case OV_ENOTVORBIS: return "an Ogg stream that holds no Vorbis sound";
        case OV_EVERSION: return "a Vorbis version the decoder does not know";
        case OV_EBADHEADER: return "its Vorbis headers are damaged";
        case OV_EREAD: return "it cannot be read";
        default: return "it does not open as Ogg Vorbis (error " + std::to_string(code) + ")";
    }
}

// Why a link's format is not a sound the game plays; empty when it is.
std::string checkFormat(const vorbis_info* info) {
    if (!info) return "a stream link without its format";
    if (info->channels < 1 || info->channels > 2) return std::to_string(info->channels) + " channels (a sound has 1 or 2)";
    if (info->rate < static_cast<long>(kMinSoundRate) || info->rate > static_cast<long>(kMaxSoundRate))
        return "a rate of " + std::to_string(info->rate) + " Hz (a sound has 8,000 to 192,000)";
    return "";
}

}  // namespace

bool looksLikeOgg(const std::vector<unsigned char>& file) { return file.size() >= 4 && std::memcmp(file.data(), "OggS", 4) == 0; }

bool decodeOgg(const std::vector<unsigned char>& file, const std::string& path, int rate, int channels, Clip& out,
               std::string& error) {
    out.seconds = 0;
    out.frames = 0;
    out.channels = 0;
    out.samples.clear();
    if (std::string bad = checkPages(file); !bad.empty()) {
        error = path + ": " + bad;
        return false;
    }
    Source source{file};
    OggVorbis_File vf;
    ov_callbacks callbacks{readSource, seekSource, nullptr, tellSource};
    if (int code = ov_open_callbacks(&source, &vf, nullptr, 0, callbacks); code != 0) {
        error = path + ": " + openError(code);  // a failed open has cleared itself
        return false;
    }
    std::string bad = checkFormat(ov_info(&vf, 0));
    const vorbis_info* first = ov_info(&vf, 0);
    for (int link = 1; bad.empty() && link < ov_streams(&vf); ++link) {
        const vorbis_info* info = ov_info(&vf, link);
        bad = checkFormat(info);
        if (bad.empty() && (info->channels != first->channels || info->rate != first->rate))
            bad = "stream links of different formats";
    }
    if (!bad.empty()) {
        ov_clear(&vf);
        error = path + ": " + bad;
        return false;
    }
    const int fromChannels = first->channels;
    const int fromRate = static_cast<int>(first->rate);
    const bool convert = rate > 0;
    if (convert && channels <= 0) channels = fromChannels;  // the file's own: a mono sound stays mono
    // The sound as decoded (interleaved floats), kept only to be converted; its length is
    // held to the cap at its own format and at the output's as it grows.
    std::vector<float> pcm;
    uint64_t frames = 0;
    const uint64_t maxFrames = kMaxConvertedClipBytes / (sizeof(float) * static_cast<uint64_t>(fromChannels));
    while (bad.empty()) {
        float** planes = nullptr;
        int link = 0;
        long got = ov_read_float(&vf, &planes, 4096, &link);
        if (got == 0) break;
        if (got == OV_HOLE) {
            bad = "the sound is damaged after " + std::to_string(frames / static_cast<uint64_t>(fromRate)) +
                  " s (a page is missing or corrupt)";
        } else if (got < 0) {
            bad = "the stream is damaged after " + std::to_string(frames / static_cast<uint64_t>(fromRate)) +
                  " s (a header or a link)";
        } else if (frames + static_cast<uint64_t>(got) > maxFrames ||
                   convertedClipBytes(frames + static_cast<uint64_t>(got), fromRate, rate, channels) > kMaxConvertedClipBytes) {
            bad = "more than " + std::to_string(frames / static_cast<uint64_t>(fromRate)) + " s of sound, more than " +
                  std::to_string(kMaxConvertedClipBytes >> 20) + " MB once converted";
        } else {
            if (convert) {
                size_t at = pcm.size();
                pcm.resize(at + static_cast<size_t>(got) * static_cast<size_t>(fromChannels));
                for (long i = 0; i < got; ++i)
                    for (int c = 0; c < fromChannels; ++c)  // within the range a 16-bit sound has
                        pcm[at + static_cast<size_t>(i * fromChannels + c)] = std::clamp(planes[c][i], -1.0f, 1.0f);
            }
            frames += static_cast<uint64_t>(got);
        }
    }
    ov_clear(&vf);
    if (!bad.empty()) {
        error = path + ": " + bad;
        return false;
    }
    // Without an output format only the length is made (the decoded samples are not kept).
    auto bytes = static_cast<Uint32>(frames * static_cast<uint64_t>(fromChannels) * sizeof(float));
    return convertSound(convert ? reinterpret_cast<const Uint8*>(pcm.data()) : nullptr, bytes, AUDIO_F32SYS, fromChannels,
                        fromRate, path, rate, channels, out, error);
}

}  // namespace runtime
