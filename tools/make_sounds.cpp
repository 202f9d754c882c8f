// Makes the game's placeholder sound clips from simple synthesis (16-bit mono at 22050 Hz),
// so that every clip is the project's own, and writes each as Ogg Vorbis (libvorbisenc, a
// fixed quality and stream serial: the same bytes every run). Build and run from the
// repository:
//   cmake --build build --target make_sounds && build/tools/make_sounds content/sounds
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;
// Vorbis' quality scale (-0.1 to 1): about 57 kbit/s for these clips, keeping each one's
// loudness (rms) within 1.5 % and its peak within about 6 % of the synthesis; lower
// qualities add noise to the noisy clips (the stool's fall: +5.5 % rms at 0.5).
constexpr float kQuality = 0.7f;

bool writePages(std::FILE* f, ogg_stream_state& os, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) != static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) != static_cast<size_t>(page.body_len))
            return false;
    }
    return true;
}

// `samples` (mono, at kRate, in the 16-bit range as floats) as an Ogg Vorbis file.
bool writeOgg(const std::string& path, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    bool ok = vorbis_encode_init_vbr(&vi, 1, kRate, kQuality) == 0;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    if (ok) {
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&os, 1);
        ogg_packet id, comments, books;
        vorbis_analysis_headerout(&vd, &vc, &id, &comments, &books);
        ogg_stream_packetin(&os, &id);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &books);
        ok = writePages(f, os, true);  // the sound starts on a page of its own
        // The sound in pieces, then its end (a piece of no samples), each followed by the
        // packets the encoder has ready.
        constexpr size_t kChunk = 1024;
        for (size_t at = 0; ok; at += kChunk) {
            size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
            if (n > 0) {
                float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
                std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                          samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                ogg_packet packet;
                while (ok && vorbis_bitrate_flushpacket(&vd, &packet)) {
                    ogg_stream_packetin(&os, &packet);
                    ok = writePages(f, os, false);
                }
            }
            if (n == 0) break;
        }
        ok = ok && writePages(f, os, true);
        ogg_stream_clear(&os);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 && ok;
}

// `loop`: the clip repeats seamlessly (its waves fit its length), so its ends are not faded.
bool writeClip(const std::string& path, double seconds, const std::function<double(double)>& wave, bool loop = false) {
    auto n = static_cast<uint32_t>(seconds * kRate);
    std::vector<float> samples(n);
    for (uint32_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double fade = loop ? 1.0 : std::min(1.0, std::min(t, seconds - t) * 50);
        double v = std::clamp(wave(t) * fade, -1.0, 1.0);
        samples[i] = static_cast<float>(static_cast<int16_t>(v * 30000)) / 32768.0f;
    }
    return writeOgg(path, samples);
}

// A deterministic noise source.
double noise(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return (static_cast<double>(s >> 8) / 8388608.0) - 1.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "content/sounds";
    uint32_t seed = 7;
    bool ok = true;
    // A low laugh: "ha" pulses of a falling, growling tone.
    ok &= writeClip(dir + "/vormel_laugh.ogg", 1.5, [](double t) {
        double pulse = std::pow(std::sin(kPi * std::fmod(t * 4, 1.0)), 2);
        double f = 140 - 30 * t;
        return 0.6 * pulse * (std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * 2.01 * f * t));
    });
    // The death laugh: longer, faster and higher.
    ok &= writeClip(dir + "/vormel_hard_laugh.ogg", 2.5, [](double t) {
        double pulse = std::pow(std::sin(kPi * std::fmod(t * 6, 1.0)), 2);
        double f = 200 - 40 * t;
        return 0.7 * pulse * (std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * 3.0 * f * t));
    });
    // A creaking door: a slowly gliding, rough tone.
    ok &= writeClip(dir + "/door_open.ogg", 0.8, [&seed](double t) {
        double f = 300 + 200 * t;
        return 0.4 * std::sin(2 * kPi * f * t) * (0.7 + 0.3 * noise(seed));
    });
    // A stool scraping and falling: a burst of decaying noise.
    ok &= writeClip(dir + "/stool_drop.ogg", 0.5, [&seed](double t) { return 0.8 * std::exp(-8 * t) * noise(seed); });
    // Footsteps on wooden boards: a dull thump and a short scuff; running is harder and shorter.
    auto step = [&seed](double t, double thump, double scuff) {
        double body = std::sin(2 * kPi * (90 - 40 * t) * t) * std::exp(-45 * t);
        return thump * body + scuff * std::exp(-70 * t) * noise(seed);
    };
    ok &= writeClip(dir + "/footstep_walk.ogg", 0.25, [&](double t) { return step(t, 0.6, 0.25); });
    ok &= writeClip(dir + "/footstep_run.ogg", 0.2, [&](double t) { return step(t, 0.85, 0.4); });
    // The house's drone, an 8 s loop: a low fifth beating slowly over a breath of partials
    // (every frequency a whole number of cycles in 8 s, so the loop has no seam).
    ok &= writeClip(
        dir + "/house_drone.ogg", 8.0,
        [](double t) {
            double swell = 0.75 + 0.25 * std::sin(2 * kPi * t / 8);
            double v = std::sin(2 * kPi * 55 * t) + 0.8 * std::sin(2 * kPi * 55.25 * t) + 0.5 * std::sin(2 * kPi * 82.5 * t);
            uint32_t phases = 3;
            for (int k = 0; k < 40; ++k) v += 0.04 * std::sin(2 * kPi * (100 + 5 * k) * t + kPi * (noise(phases) + 1));
            return 0.22 * swell * v;
        },
        true);
    // A padlock dropping: a metal click, then inharmonic ringing that dies fast.
    ok &= writeClip(dir + "/padlock.ogg", 0.7, [&seed](double t) {
        double ring = std::sin(2 * kPi * 1250 * t) + 0.7 * std::sin(2 * kPi * 2710 * t) + 0.4 * std::sin(2 * kPi * 4130 * t);
        return 0.35 * ring * std::exp(-9 * t) + 0.6 * std::exp(-250 * t) * noise(seed);
    });
    // The digital lock's beep: two short square-ish tones, the second higher.
    ok &= writeClip(dir + "/lock_beep.ogg", 0.45, [](double t) {
        double f = t < 0.2 ? 1400 : 1900;
        bool on = t < 0.15 || (t > 0.22 && t < 0.4);
        return on ? 0.35 * std::tanh(3 * std::sin(2 * kPi * f * t)) : 0.0;
    });
    // The dart gun: a sharp puff of air and a low knock.
    ok &= writeClip(dir + "/dart_shot.ogg", 0.35, [&seed](double t) {
        return 0.7 * std::exp(-30 * t) * noise(seed) + 0.5 * std::sin(2 * kPi * 70 * t) * std::exp(-25 * t);
    });
    // The intro sting: a dissonant cluster swelling for two seconds into a hit that rings out.
    ok &= writeClip(dir + "/intro_sting.ogg", 4.0, [&seed](double t) {
        double swell = t < 2 ? std::pow(t / 2, 2) : std::exp(-1.5 * (t - 2));
        double cluster = std::sin(2 * kPi * 110 * t) + std::sin(2 * kPi * 116.5 * t) + std::sin(2 * kPi * 155.6 * t) +
                         0.6 * std::sin(2 * kPi * 233 * t);
        double hit = t >= 2 ? std::exp(-12 * (t - 2)) * noise(seed) : 0;
        return 0.2 * swell * cluster + 0.5 * hit;
    });
    // The menu buttons' click: a short, bright tick.
    ok &= writeClip(dir + "/click.ogg", 0.1, [](double t) { return 0.6 * std::sin(2 * kPi * 2200 * t) * std::exp(-40 * t); });
    // Vormel's steps: a heavy heel on the boards, lower and longer than the player's, with
    // the creak of a board under it; running, harder and shorter.
    auto heavyStep = [&seed](double t, double thump, double creak) {
        double body = std::sin(2 * kPi * (62 - 25 * t) * t) * std::exp(-18 * t);
        double board = std::sin(2 * kPi * (420 + 90 * t) * t) * std::exp(-30 * std::abs(t - 0.06)) * (0.6 + 0.4 * noise(seed));
        return thump * body + creak * board + 0.2 * std::exp(-60 * t) * noise(seed);
    };
    ok &= writeClip(dir + "/vormel_step.ogg", 0.4, [&](double t) { return heavyStep(t, 0.8, 0.18); });
    ok &= writeClip(dir + "/vormel_step_run.ogg", 0.3, [&](double t) { return heavyStep(t * 1.3, 0.95, 0.25); });
    // Vormel's breath, a 3 s loop heard only near it: two slow, rasping breaths (rough noise
    // swelling in and out) over a low wet growl; silent at both ends, so the loop has no seam.
    ok &= writeClip(
        dir + "/vormel_breath.ogg", 3.0,
        [&seed](double t) {
            double phase = std::fmod(t, 1.5) / 1.5;
            double swell = std::pow(std::sin(kPi * phase), 2);
            double rasp = noise(seed) * (0.6 + 0.4 * std::sin(2 * kPi * 31 * t));
            double growl = std::sin(2 * kPi * 58 * t + 0.8 * std::sin(2 * kPi * 7 * t));
            return swell * (0.35 * rasp + 0.3 * growl);
        },
        true);
    if (!ok) std::fprintf(stderr, "could not write the clips into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
