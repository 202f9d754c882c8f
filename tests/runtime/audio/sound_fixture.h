// A running game whose audio goes through the SDL mixer (SDL's dummy driver unless the
// test says otherwise), with a listener and helpers to record and measure what the audio
// callback produced.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio/sdl_audio_output.h"
#include "tests/fixtures/world_fixture.h"

// Root-mean-square level of each channel of an interleaved stereo buffer.
struct Levels {
    double left = 0, right = 0;
};
inline Levels levels(const std::vector<float>& stereo) {
    Levels l;
    size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        l.left += double(stereo[2 * i]) * stereo[2 * i];
        l.right += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    }
    if (frames) {
        l.left = std::sqrt(l.left / double(frames));
        l.right = std::sqrt(l.right / double(frames));
    }
    return l;
}

// Writes a recording as a 16-bit stereo WAV, to listen to or measure during development
// (`sox FILE -n stat`): set VORMEL_MIX_WAV to a folder.
inline void keepRecording(const std::string& name, const std::vector<float>& stereo, int rate) {
    const char* dir = std::getenv("VORMEL_MIX_WAV");
    if (!dir || !*dir) return;
    std::FILE* f = std::fopen((std::string(dir) + "/" + name + ".wav").c_str(), "wb");
    if (!f) return;
    auto put = [f](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) std::fputc((v >> (8 * i)) & 0xff, f);
    };
    uint32_t data = static_cast<uint32_t>(stereo.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put(36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put(16, 4), put(1, 2), put(2, 2), put(static_cast<uint32_t>(rate), 4), put(static_cast<uint32_t>(rate) * 4, 4);
    put(4, 2), put(16, 2);
    std::fwrite("data", 1, 4, f);
    put(data, 4);
    for (float s : stereo) put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))), 2);
    std::fclose(f);
}

class SoundFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        if (!driver_.empty()) setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
        host_.reset();
        runtime::HostOptions options;
        options.contentDir = runtime::findContentDir(nullptr);
        options.dataDir = dataDir_;
        options.echoLog = std::getenv("VORMEL_TEST_ECHO") != nullptr;
        options.soundDevice = true;
        host_ = std::make_unique<runtime::GameHost>(options);
        if (!waitForDevice_) return;  // the device opens once a frame has run; the test unsets the driver
        output().waitForDevice();     // the driver is looked up now, while SDL_AUDIODRIVER is set
        unsetenv("SDL_AUDIODRIVER");
    }

    runtime::SdlAudioOutput& output() { return *dynamic_cast<runtime::SdlAudioOutput*>(context().audioDevice); }

    // A listener at `at` facing +z (the main camera), and speakers by name and place.
    static nlohmann::json listener(nlohmann::json at = scene::vec(0, 1, 0)) {
        nlohmann::json o = scene::object("Listener", at, nlohmann::json::array({nlohmann::json{{"type", "Camera"}}}));
        o["tag"] = "MainCamera";
        return o;
    }
    static nlohmann::json speaker(const std::string& name, nlohmann::json at, bool spatial = true) {
        return scene::object(name, at, nlohmann::json::array({nlohmann::json{{"type", "AudioSource"}, {"spatial", spatial}}}));
    }

    // What the callback produces over the next `seconds` (frames of the game go on meanwhile).
    std::vector<float> record(float seconds) {
        output().startCapture(static_cast<int>(seconds * float(output().rate())));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!output().captureDone() && std::chrono::steady_clock::now() < until) {
            host_->frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_TRUE(output().captureDone()) << "the audio callback did not run";
        return output().captured();
    }

    std::string driver_ = "dummy";
    bool waitForDevice_ = true;  // open the device in SetUp (else once the first frame has run)
};
