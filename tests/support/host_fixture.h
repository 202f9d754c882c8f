// A fresh start of the game for one test: the game statics at their start values and a
// real host (every backend, the SQLite store in a new temporary folder, removed after).
// Test fixtures of each area derive from it and add their own helpers.
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/host/game_host.h"
#include "runtime/host/temp_folder.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<runtime::TempFolder>("vormel-test");
        ASSERT_TRUE(folder_->ok());
        dataDir_ = folder_->path();
        runtime::resetGameStatics();
        startHost();
    }
    void TearDown() override {
        host_.reset();
        runtime::resetGameStatics();
        folder_.reset();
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
    runtime::WorldCore& world() { return host_->world(); }
    const std::string& dataDir() const { return dataDir_; }

    std::unique_ptr<runtime::TempFolder> folder_;
    std::string dataDir_;
    std::unique_ptr<runtime::GameHost> host_;
};
