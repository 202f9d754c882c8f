// Names from scene data stay inside their content folder.
#include <gtest/gtest.h>

#include "runtime/core/content_path.h"

namespace {

TEST(ContentPath, PlainNamesResolveInsideTheFolder) {
    std::string out, error;
    ASSERT_TRUE(runtime::contentPath("c/sounds", "laugh", ".wav", out, error)) << error;
    EXPECT_EQ(out, "c/sounds/laugh.wav");
    ASSERT_TRUE(runtime::contentPath("c/models", "house/vormel.gltf", ".gltf", out, error)) << error;
    EXPECT_EQ(out, "c/models/house/vormel.gltf");
}

TEST(ContentPath, NamesThatLeaveTheFolderAreRefused) {
    for (const char* name : {"", "/etc/passwd", "../store.db", "a/../../b", "a//b", "./a", "a\\b", "a/"}) {
        std::string out = "untouched", error;
        EXPECT_FALSE(runtime::contentPath("c", name, "", out, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(out, "untouched") << name;
    }
}

}  // namespace
