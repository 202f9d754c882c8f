// Writes the committed corpus of ogg_fuzz: short Ogg Vorbis sounds the game reads (mono at
// 22,050 Hz, stereo at 44,100 Hz, mono at 8,000 Hz, two links of one format) and the hostile
// ones it must refuse (3 channels, a header claiming 1 sample a second, links of different
// formats, a page of sound with a bad checksum, one missing, damaged codebooks, an Ogg stream
// of no Vorbis, the headers cut short, 180 s of 8 kHz silence: 276 MB, over the cap, once converted to
// 192 kHz stereo). Built in the fuzz build only; run it again after changing what it writes:
//   build-fuzz/tests/runtime/audio/fuzz/make_ogg_corpus tests/runtime/audio/fuzz/ogg_corpus
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string folder;

void save(const std::string& name, const std::string& bytes) {
    std::ofstream f(folder + "/" + name, std::ios::binary | std::ios::trunc);
    f << bytes;
    if (!f) {
        std::cerr << "make_ogg_corpus: cannot write " << folder << "/" << name << "\n";
        std::exit(1);
    }
}

// Pages of about 1 kB (a clip of a second spans several).
void pages(ogg_stream_state& os, std::string& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout_fill(&os, &page, 1024)) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

// `seconds` of a 440 Hz tone (silence when `silent`) at `rate` with `channels`, as an Ogg
// Vorbis stream of `serial`; `claimedRate` (when not 0) written into its header in place of
// the rate.
std::string vorbis(int channels, int rate, double seconds, int serial, bool silent = false, uint32_t claimedRate = 0) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, silent ? -0.1f : 0.2f) != 0) {
        std::cerr << "make_ogg_corpus: the encoder refuses " << channels << " channels at " << rate << " Hz\n";
        std::exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&vd, &vc, &id, &comments, &books);
    std::string idBytes(reinterpret_cast<const char*>(id.packet), static_cast<size_t>(id.bytes));
    if (claimedRate)
        for (int i = 0; i < 4; ++i) idBytes[static_cast<size_t>(12 + i)] = static_cast<char>((claimedRate >> (8 * i)) & 0xff);
    id.packet = reinterpret_cast<unsigned char*>(idBytes.data());
    ogg_stream_packetin(&os, &id);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &books);
    std::string out;
    pages(os, out, true);
    auto frames = static_cast<long>(seconds * rate);
    for (long at = 0;; at += 1024) {  // the sound in pieces, then its end (a piece of none)
        long n = at < frames ? std::min(1024L, frames - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = silent ? 0.0f : static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * double(at + i) / rate));
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                pages(os, out, false);
            }
        }
        if (n <= 0) break;
    }
    pages(os, out, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// The offset of the `n`th page (0 first) of an Ogg stream: the identification header's,
// the other headers', then the sound's.
size_t pageAt(const std::string& s, int n) {
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i) at = s.find("OggS", at + 4);
    if (at == std::string::npos) {
        std::cerr << "make_ogg_corpus: the stream has no page " << n << "\n";
        std::exit(1);
    }
    return at;
}

// The checksum of the page at `at` set again after its bytes were changed.
void mend(std::string& s, size_t at) {
    auto* bytes = reinterpret_cast<unsigned char*>(s.data() + at);
    ogg_page page;
    page.header = bytes;
    page.header_len = 27 + bytes[26];
    page.body = bytes + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < bytes[26]; ++i) page.body_len += bytes[27 + i];
    ogg_page_checksum_set(&page);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_ogg_corpus <folder>\n";
        return 2;
    }
    folder = argv[1];
    std::string mono = vorbis(1, 22050, 1.0, 1);  // three pages of sound
    save("mono_22050.ogg", mono);
    save("stereo_44100.ogg", vorbis(2, 44100, 0.1, 2));
    save("mono_8000.ogg", vorbis(1, 8000, 0.3, 3));
    save("two_links.ogg", mono + vorbis(1, 22050, 0.5, 4));
    save("channels_3.ogg", vorbis(3, 22050, 0.1, 5));
    save("claims_1_hz.ogg", vorbis(1, 22050, 0.1, 6, false, 1));
    save("links_differ.ogg", mono + vorbis(2, 44100, 0.5, 7));
    std::string damaged = mono;
    damaged[pageAt(damaged, 3) + 40] ^= 0x5a;  // inside the second page of sound: its checksum fails
    save("damaged_page.ogg", damaged);
    save("page_missing.ogg", mono.substr(0, pageAt(mono, 2)) + mono.substr(pageAt(mono, 3)));
    std::string badHeader = mono;
    for (size_t i = 0; i < 64; ++i) badHeader[pageAt(badHeader, 1) + 200 + i] = '\xff';  // the codebooks, checksum mended
    mend(badHeader, pageAt(badHeader, 1));
    save("damaged_header.ogg", badHeader);
    std::string notVorbis = mono.substr(0, pageAt(mono, 1));
    for (size_t i = 29; i < 35; ++i) notVorbis[i] = 'x';  // the first packet is not "\1vorbis"
    mend(notVorbis, 0);
    save("not_vorbis.ogg", notVorbis);
    save("headers_cut.ogg", mono.substr(0, pageAt(mono, 1) + 100));
    save("silence_180_s_8000.ogg", vorbis(1, 8000, 180, 8, true));
    return 0;
}
