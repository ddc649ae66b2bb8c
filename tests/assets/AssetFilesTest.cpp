// The shipped asset folder: every file the game opens exists, has the right format, and the
// scrambled and plain images have the sizes their screens were laid out for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetReading.h"

namespace {

using assettest::assetPath;
using assettest::pngSize;
using assettest::readFile;
using assettest::unscramble;

std::vector<std::string> soundFiles() {
    std::vector<std::string> names;
    for (int n = 1; n <= 21; ++n) {
        names.push_back("sound/sound_" + std::to_string(n) + ".mp3");
    }
    return names;
}

TEST(AssetFiles, EveryFileTheGameOpensExistsAndIsNotEmpty) {
    std::vector<std::string> names = {"img.plist",
                                      "img.dat",
                                      "desk.dat",
                                      "popup/popup_bg.dat",
                                      "popup/popup_small_bg.dat",
                                      "logo.png",
                                      "center_point.png",
                                      "img_help_1.png",
                                      "img_help_2.png",
                                      "img_help_3.png",
                                      "img_help_4.png",
                                      "fonts/Roboto-Regular.ttf",
                                      "fonts/Roboto-Bold.ttf"};
    for (const std::string& s : soundFiles()) {
        names.push_back(s);
    }
    for (const std::string& name : names) {
        EXPECT_FALSE(readFile(assetPath(name)).empty()) << name << " is missing or empty";
    }
}

TEST(AssetFiles, FontsAreTrueType) {
    for (const char* name : {"fonts/Roboto-Regular.ttf", "fonts/Roboto-Bold.ttf"}) {
        const std::vector<std::uint8_t> bytes = readFile(assetPath(name));
        ASSERT_GE(bytes.size(), 4u) << name;
        EXPECT_EQ(bytes[0], 0x00) << name;
        EXPECT_EQ(bytes[1], 0x01) << name;
        EXPECT_EQ(bytes[2], 0x00) << name;
        EXPECT_EQ(bytes[3], 0x00) << name;
    }
}

TEST(AssetFiles, SoundsAreShortMp3sTheMixerRecognises) {
    for (const std::string& name : soundFiles()) {
        const std::vector<std::uint8_t> bytes = readFile(assetPath(name));
        ASSERT_GE(bytes.size(), 12u) << name;
        bool recognised = bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3';
        for (std::size_t i = 0; i + 1 < 12 && !recognised; ++i) {
            recognised = bytes[i] == 0xFF && (bytes[i + 1] & 0xE0) == 0xE0;
        }
        EXPECT_TRUE(recognised) << name << " has neither an ID3 tag nor an MPEG sync in its first 12 bytes";
        const auto seconds = assettest::mp3Seconds(bytes);
        ASSERT_TRUE(seconds.has_value()) << name << " holds no MPEG audio frame";
        // The encoder adds an info frame and about 50 ms of delay and padding.
        EXPECT_GE(*seconds, 0.05) << name;
        EXPECT_LE(*seconds, 1.5 + 0.1) << name;
    }
}

struct ImageCase {
    const char* name;
    bool scrambled;
    int minW, minH; // at least
    int maxW, maxH; // at most
};

// Scrambled files decode only with the build's offset; plain images are PNG files as they are.
TEST(AssetFiles, ImagesDecodeToPngsOfTheirLayoutSize) {
    const ImageCase cases[] = {
        // Scaled by 1.21 times the layer and centred, the desk overhangs the 1920 x 1280 design
        // area and a 19.5:9 screen (2773 wide at that height).
        {"desk.dat", true, 1920 * 100 / 121 + 1, 1280 * 100 / 121 + 1, 4096, 4096},
        // Dialogs stand at (90, 90) over the 1170 x 990 board; the title sits at y 946, the close
        // button (90 px) at x 1115 and the countdown digit (300 px) at the centre (587, 496).
        {"popup/popup_bg.dat", true, 1115 + 45, 946 + 40, 1920 - 90, 1280 - 90},
        // Quit dialog: question centred at (500, 360), Yes at x 270 and No at x 710, 350 px wide.
        {"popup/popup_small_bg.dat", true, 710 + 175, 360 + 40, 1920, 1280},
        // Help pictures centred at (587, 540) between the bottom buttons (top 179) and the title.
        {"img_help_1.png", false, 600, 400, 1100, 2 * (540 - 180)},
        {"img_help_2.png", false, 600, 400, 1100, 2 * (540 - 180)},
        {"img_help_3.png", false, 600, 400, 1100, 2 * (540 - 180)},
        {"img_help_4.png", false, 600, 400, 1100, 2 * (540 - 180)},
        {"logo.png", false, 256, 64, 2048, 2048},
        {"center_point.png", false, 8, 8, 90, 90},
    };
    for (const ImageCase& c : cases) {
        std::vector<std::uint8_t> bytes = readFile(assetPath(c.name));
        if (c.scrambled) {
            EXPECT_FALSE(pngSize(bytes).has_value()) << c.name << " is not scrambled";
            bytes = unscramble(bytes, VELTRANE_SCRAMBLE_OFFSET);
        }
        const auto size = pngSize(bytes);
        ASSERT_TRUE(size.has_value()) << c.name << " does not decode to a PNG";
        EXPECT_GE(size->w, c.minW) << c.name;
        EXPECT_GE(size->h, c.minH) << c.name;
        EXPECT_LE(size->w, c.maxW) << c.name;
        EXPECT_LE(size->h, c.maxH) << c.name;
    }
}

TEST(AssetFiles, DialogBackgroundIsCentredOnTheCountdownPoint) {
    const auto size =
        pngSize(unscramble(readFile(assetPath("popup/popup_bg.dat")), VELTRANE_SCRAMBLE_OFFSET));
    ASSERT_TRUE(size.has_value());
    // The resume countdown at (587, 496) and the titles at x 587 are the centre of the frame.
    EXPECT_NEAR(size->w / 2.0, 587, 2);
    EXPECT_NEAR(size->h / 2.0, 496, 2);
}

} // namespace
