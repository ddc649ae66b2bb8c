// The saved game's file keeper on a folder where saving fails and then works again.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"

#include "game/SavedGame.h"

namespace {

std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-savedgame-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

TEST(SavedGameFile, AFailureThatLastsIsLoggedOnceAndTheSaveAfterItSaysSo) {
    const std::string folder = makeTempFolder();
    ASSERT_FALSE(folder.empty());
    // A non-empty folder where the file belongs: nothing can be renamed over it, even as root.
    const std::filesystem::path blocker = std::filesystem::path(folder) / SavedGame::FILE_NAME;
    std::filesystem::create_directories(blocker / "inside");
    eng::LogCapture::start();
    // Empties the capture, so the counts below start from nothing.
    eng::LogCapture::take();
    {
        // One keeper serves the whole sequence, because whether a failure is logged depends on how
        // the save before it went.
        SavedGame saved(folder);
        EXPECT_FALSE(saved.write("one"));
        EXPECT_FALSE(saved.write("two"));
        saved.writeSoon("three");
        // writeSoon returns no result that is checked here; the failure of "three" shows at the
        // flush.
        EXPECT_FALSE(saved.flush()) << "every failed save still reports failure to its caller";
        std::vector<std::string> lines = eng::LogCapture::take();
        ASSERT_EQ(lines.size(), 1u) << "three failed saves, one line";
        EXPECT_EQ(lines[0].rfind("Saved game not written: ", 0), 0u) << lines[0];

        std::filesystem::remove_all(blocker);
        EXPECT_TRUE(saved.write("four"));
        EXPECT_EQ(eng::LogCapture::take(), std::vector<std::string>{"Saved game written again"});
        EXPECT_TRUE(saved.write("five"));
        EXPECT_TRUE(eng::LogCapture::take().empty()) << "good saves are quiet";

        // The good saves left a regular file at this path, and it has to go before a folder of the
        // same name can be made.
        std::filesystem::remove(blocker);
        std::filesystem::create_directories(blocker / "inside");
        EXPECT_FALSE(saved.write("six"));
        EXPECT_EQ(eng::LogCapture::take().size(), 1u) << "a new failure after a good save is told again";
    }
    // The inner scope has ended, so the keeper is destroyed while its folder still exists and the
    // log is still captured.
    eng::LogCapture::stop();
    std::filesystem::remove_all(folder);
}

} // namespace
