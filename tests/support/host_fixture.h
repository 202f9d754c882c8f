// A fresh start of the game for one test: the game statics at their start values and a
// real host (every backend, the SQLite store in a new temporary folder, removed after).
// Test fixtures of each area derive from it and add their own helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/host/game_host.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vormel-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        runtime::resetGameStatics();
        startHost();
    }
    void TearDown() override {
        host_.reset();
        runtime::resetGameStatics();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // A new host on the same data folder; VORMEL_TEST_ECHO=1 prints the game's log.
    void startHost() {
        host_.reset();
        runtime::HostOptions options;
        options.contentDir = runtime::findContentDir(nullptr);
        options.dataDir = dataDir_;
        options.echoLog = std::getenv("VORMEL_TEST_ECHO") != nullptr;
        host_ = std::make_unique<runtime::GameHost>(options);
    }

    runtime::GameHost& host() { return *host_; }
    engine::Context& context() { return host_->context(); }
    engine::World& world() { return host_->world(); }
    const std::string& dataDir() const { return dataDir_; }

    std::string dataDir_;
    std::unique_ptr<runtime::GameHost> host_;
};
