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
#include "tests/support/host_fixture.h"

class GameFixture : public HostFixture {
protected:
    // What another process would find in the file now: only committed values.
    std::unique_ptr<runtime::SqliteStore> committed() {
        return std::make_unique<runtime::SqliteStore>(dataDir_ + "/" + runtime::SqliteStore::kFileName, peekLog_);
    }

    engine::PersistentStore& store() { return *host_->context().store; }

private:
    engine::Log peekLog_;
};
