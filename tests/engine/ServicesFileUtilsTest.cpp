/*
 * Builds small file trees in a temporary directory and checks how names resolve through an ordered
 * list of search folders and how the files are then read. The FileUtils instance is shared by the
 * tests, so each one sets the folder list itself before it asks for anything. Lookup comes first,
 * then changes to the order of the list, then whole reads and finally the byte limit, where the
 * captured log tells a refusal from an ordinary empty result.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ServicesTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

using eng::FileUtils;
using services_test::TempDir;
using services_test::writeFile;

namespace {

struct LookupCase {
    const char* name;
    std::vector<std::string> folders; // relative to the temporary root; "" is the root itself
    const char* expected;             // relative to the root, "" for not found
};

TEST(FileSearchPaths, AFileResolvesThroughTheFirstFolderThatHoldsIt) {
    services_test::SearchPathGuard guard;
    TempDir root;
    writeFile(root / "assets/img.plist", "root");
    writeFile(root / "assets/sound/sound_7.mp3", "seven");
    writeFile(root / "assets/sound/img.plist", "shadowed");
    writeFile(root / "other/only.txt", "other");
    std::filesystem::create_directories(root / "assets/folder.png");

    // The first two rows swap the folder order and so swap which img.plist wins. sound_7.mp3 is
    // found only through the second folder, while sound/sound_7.mp3 is joined to the first, giving
    // assets/sound/sound_7.mp3 both times. only.txt lies in a folder that the fifth row leaves
    // out, and in the sixth a missing folder ahead of the right one is passed over.
    const std::vector<LookupCase> cases = {
        {"img.plist", {"assets", "assets/sound"}, "assets/img.plist"},
        {"img.plist", {"assets/sound", "assets"}, "assets/sound/img.plist"},
        {"sound_7.mp3", {"assets", "assets/sound"}, "assets/sound/sound_7.mp3"},
        {"sound/sound_7.mp3", {"assets", "assets/sound"}, "assets/sound/sound_7.mp3"},
        {"only.txt", {"assets", "assets/sound"}, ""},
        {"only.txt", {"missing", "other/"}, "other/only.txt"},
        {"folder.png", {"assets"}, ""}, // a folder is not a file
        {"", {"assets"}, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " via " + testing::PrintToString(c.folders));
        std::vector<std::string> folders;
        for (const std::string& folder : c.folders) {
            folders.push_back(root / folder);
        }
        FileUtils::getInstance().setSearchPaths(folders);
        // An empty expectation must stay an empty string: joined to the root it would name the
        // root folder instead of meaning not found.
        std::string expected = *c.expected ? root / c.expected : "";
        std::string found = FileUtils::getInstance().fullPathForFilename(c.name);
        // Compare as paths: a folder given with a trailing slash must not change the answer.
        EXPECT_EQ(std::filesystem::path(found).lexically_normal(),
                  std::filesystem::path(expected).lexically_normal());
        EXPECT_EQ(FileUtils::getInstance().isFileExist(c.name), *c.expected != '\0');
    }
}

TEST(FileSearchPaths, AddingAtTheFrontWinsAndAbsoluteNamesIgnoreTheFolders) {
    services_test::SearchPathGuard guard;
    TempDir root;
    writeFile(root / "a/x.txt", "from a");
    writeFile(root / "b/x.txt", "from b");
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({root / "a"});
    // Without the flag the folder goes to the back, so a/x.txt still wins; with true, b comes to
    // the front although it is already in the list.
    files.addSearchPath(root / "b");
    EXPECT_EQ(files.getStringFromFile("x.txt"), "from a");
    files.addSearchPath(root / "b", true);
    EXPECT_EQ(files.getStringFromFile("x.txt"), "from b");
    EXPECT_EQ(files.getSearchPaths().front(), root / "b");

    files.setSearchPaths({});
    EXPECT_EQ(files.getStringFromFile(root / "a/x.txt"), "from a");
    EXPECT_EQ(files.fullPathForFilename(root / "a/nothing.txt"), "");
}

TEST(FileSearchPaths, ReadsWholeFilesAndAMissingOneIsEmpty) {
    services_test::SearchPathGuard guard;
    TempDir root;
    // More than one read chunk, with NUL and high bytes, must come back byte for byte.
    std::string bytes;
    // 7919 is odd, so the low byte runs through all 256 values in every 256 steps: i = 0 gives 0,
    // i = 1 gives 239. The largest product, 199999 * 7919, still fits a 32-bit int.
    for (int i = 0; i < 200000; ++i) {
        bytes.push_back(static_cast<char>((i * 7919) & 0xff));
    }
    writeFile(root / "big.dat", bytes);
    writeFile(root / "empty.dat", "");
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({root.path()});

    std::vector<uint8_t> data = files.getDataFromFile("big.dat");
    ASSERT_EQ(data.size(), bytes.size());
    // A plain char may be signed, so without the cast a byte of 239 would read as -17 and not
    // equal the uint8_t 239.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
    EXPECT_EQ(files.getStringFromFile("big.dat"), bytes);
    EXPECT_TRUE(files.getDataFromFile("empty.dat").empty());
    // An empty file and a missing one both read as empty; isFileExist is what tells them apart.
    EXPECT_TRUE(files.isFileExist("empty.dat"));
    EXPECT_TRUE(files.getDataFromFile("missing.dat").empty());
    EXPECT_EQ(files.getStringFromFile("missing.dat"), "");
}

TEST(FileSearchPaths, AFileOverTheLimitOfItsKindIsNotReadAndSaysWhy) {
    services_test::SearchPathGuard guard;
    TempDir root;
    writeFile(root / "ten.dat", "0123456789");
    // A sparse file reports a size no memory could hold; it must be refused, not reserved.
    writeFile(root / "huge.plist", "");
    ASSERT_EQ(truncate((root / "huge.plist").c_str(), 100LL << 30), 0);
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({root.path()});
    eng::LogCapture::start();
    eng::LogCapture::setQuiet(true);

    struct Case {
        const char* name;
        size_t limit;
        size_t expectedSize; // 0: refused
        bool logged;
    };
    // The limit is inclusive: ten bytes pass at 10 and are refused at 9. A limit of 0 refuses too;
    // it does not mean unlimited.
    const Case cases[] = {
        {"ten.dat", 10, 10, false},
        {"ten.dat", 9, 0, true},
        {"ten.dat", 0, 0, true},
        {"huge.plist", FileUtils::MAX_SHEET_BYTES, 0, true},
        {"huge.plist", FileUtils::MAX_IMAGE_BYTES, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(files.getDataFromFile(c.name, c.limit).size(), c.expectedSize);
        std::vector<std::string> lines = eng::LogCapture::take();
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("limit of " + std::to_string(c.limit) + " bytes"), std::string::npos)
                << lines[0];
        }
        EXPECT_EQ(FileUtils::isWithinLimit(root / c.name, c.limit), c.expectedSize != 0);
        // Drops whatever isWithinLimit logged, so that the next case counts only the lines of its
        // own read.
        eng::LogCapture::take();
    }
    EXPECT_EQ(files.getStringFromFile("huge.plist"), "") << "the default limit holds too";
    eng::LogCapture::setQuiet(false);
    eng::LogCapture::stop();
}

} // namespace
