// A running game for the state tests: a real host with its SQLite store in a fresh
// temporary folder, the game statics at their start values.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/host/game_host.h"
#include "runtime/store/sqlite_store.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vormel-state-XXXXXX").string();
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

    void startHost() {
        runtime::HostOptions options;
        options.contentDir = runtime::findContentDir(nullptr);
        options.dataDir = dataDir_;
        options.echoLog = false;
        host_ = std::make_unique<runtime::GameHost>(options);
    }

    // What another process would find in the file now: only committed values.
    std::unique_ptr<runtime::SqliteStore> committed() {
        return std::make_unique<runtime::SqliteStore>(dataDir_ + "/" + runtime::SqliteStore::kFileName, peekLog_);
    }

    engine::PersistentStore& store() { return *host_->context().store; }
    runtime::GameHost& host() { return *host_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string dataDir_;
    engine::Log peekLog_;
    std::unique_ptr<runtime::GameHost> host_;
};
