// Names from scene data stay inside their content folder; content files read whole.
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/core/content_path.h"
#include "runtime/core/read_file.h"
#include "runtime/host/temp_folder.h"

namespace {

// Checks how a content name becomes a path and how a file's bytes reach the caller. Both functions
// return false on failure and leave the caller's output as it was, which the tests show by filling
// it beforehand.
TEST(ContentPath, PlainNamesResolveInsideTheFolder) {
    std::string out, error;
    ASSERT_TRUE(runtime::contentPath("c/sounds", "laugh", ".wav", out, error)) << error;
    EXPECT_EQ(out, "c/sounds/laugh.wav");
    // A name that already ends in the extension does not get it twice, while "laugh" above gains
    // ".wav".
    ASSERT_TRUE(runtime::contentPath("c/models", "house/vormel.gltf", ".gltf", out, error)) << error;
    EXPECT_EQ(out, "c/models/house/vormel.gltf");
}

TEST(ContentPath, NamesThatLeaveTheFolderAreRefused) {
    // Each part between slashes must be a real name. "./a" is refused even though it would stay
    // inside the folder, and "a/" because its last part is empty.
    for (const char* name : {"", "/etc/passwd", "../store.db", "a/../../b", "a//b", "./a", "a\\b", "a/"}) {
        std::string out = "untouched", error;
        EXPECT_FALSE(runtime::contentPath("c", name, "", out, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(out, "untouched") << name;
    }
}

TEST(ReadFile, ReadsEveryByteAsItIs) {
    runtime::TempFolder folder("vormel-read");
    // The length is given because the text holds a zero byte; without it the string would end
    // after three bytes.
    const std::string bytes("{\r\n\0\xff\x80 \"a\": 1}\n\x1a tail", 21);
    // The empty file comes last and must still replace what the buffers held.
    for (const std::string& contents : {bytes, std::string(200000, 'x') + bytes, std::string()}) {
        const std::string path = folder.path() + "/file.json";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
        std::string text = "before";
        std::vector<unsigned char> raw{1, 2, 3};
        ASSERT_TRUE(runtime::readFile(path, text));
        ASSERT_TRUE(runtime::readFile(path, raw));
        EXPECT_EQ(text, contents);
        EXPECT_EQ(std::string(raw.begin(), raw.end()), contents);
    }
}

TEST(ReadFile, SaysWhichFileAndWhyAndKeepsWhatItHeld) {
    runtime::TempFolder folder("vormel-read");
    std::ofstream(folder.path() + "/plain.txt") << "text";
    struct Case {
        std::string path;
        runtime::FileError::Kind kind;
        const char* why;
    };
    // A path that runs through a plain file, as in the second case, counts as missing too.
    const Case cases[] = {
        {folder.path() + "/absent.json", runtime::FileError::Kind::Missing, "no such file"},
        {folder.path() + "/plain.txt/inner.json", runtime::FileError::Kind::Missing, "no such file"},
        {folder.path(), runtime::FileError::Kind::Folder, "a folder, not a file"},
        {"/proc/self/mem", runtime::FileError::Kind::Unreadable, "a read error"},  // opens, but reads fail
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        runtime::FileError error;
        EXPECT_FALSE(runtime::readFile(c.path, text, &error)) << c.path;
        EXPECT_EQ(text, "untouched") << c.path;
        EXPECT_EQ(error.kind, c.kind) << c.path;
        // Only the start of the message is fixed; more may follow the reason.
        EXPECT_EQ(error.message().rfind(c.path + ": " + c.why, 0), 0u) << error.message();
        EXPECT_FALSE(runtime::readFile(c.path, text)) << c.path;  // no error asked for
    }
}

}  // namespace
