/*
 * Tests how SpriteFrameCache turns property list sheets into named frames on a texture, and what
 * it refuses. Small helpers build the XML text, the fixture supplies a texture, and the tests feed
 * text or a file to the cache and then look frames up by name. The cache is shared by the process,
 * so frames left by one test would be seen by the next. Two rules run through the checks: a sheet
 * is taken whole or refused whole, and an accepted frame lies inside its texture.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

using eng::SpriteFrame;
using eng::SpriteFrameCache;
using eng::Texture;

namespace {

// Both arguments are pasted in as raw XML without escaping, which lets callers pass broken
// fragments. The metadata lands beside the frames dict, not in it, so it has to bring its own key.
std::string plist(const std::string& frames, const std::string& metadata = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict>" + metadata + "</dict></plist>\n";
}

// Writes an entry with the format 2 key names; rest is raw XML for further keys of the same frame.
std::string frame2(const std::string& name, const std::string& rect, const std::string& rest = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string>" + rest + "</dict>";
}

std::string metadata(const std::string& format) {
    return "<key>metadata</key><dict><key>format</key><integer>" + format +
           "</integer><key>textureFileName</key><string>img.png</string><key>size</key><string>{96,48}</"
           "string></dict>";
}

// A 96 x 48 sheet; the cache is cleared around each test (it is one per process).
class SpriteSheetPlist : public ::testing::Test {
  protected:
    // The texture gets a reference of the fixture's own, so draining the pool in the middle of a
    // test leaves it alive until TearDown releases it. Capture starts last, so lines logged by the
    // preparation are not counted in a test.
    void SetUp() override {
        std::vector<uint8_t> pixels(96 * 48 * 4, 200);
        eng::Image image;
        ASSERT_TRUE(image.initWithRawRGBA(pixels.data(), 96, 48));
        sheet = Texture::createWithImage(image);
        sheet->retain();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::LogCapture::start();
        eng::LogCapture::setQuiet(true);
    }
    // The cache is emptied before the fixture gives up its reference to the texture, and the pool
    // is drained last so that releases still queued do not carry over into the next test.
    void TearDown() override {
        eng::LogCapture::setQuiet(false);
        eng::LogCapture::stop();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        sheet->release();
        eng::AutoreleasePool::getInstance().clear();
    }
    // Gives a borrowed pointer, null for an unknown name; a test that needs the frame after the
    // cache drops it must retain it first.
    static SpriteFrame* frame(const std::string& name) {
        return SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    }
    Texture* sheet = nullptr;
};

TEST_F(SpriteSheetPlist, ReadsFormatTwoFramesWithTheirOffsetRotationAndSourceSize) {
    // The three entries give several optional keys, only the rotation, and none. The last
    // rectangle also has spaces around its numbers and ends exactly on the bottom edge, 47 + 1 =
    // 48, which still counts as inside.
    std::string text = plist(frame2("weapon1.png", "{{2,2},{45,45}}",
                                    "<key>offset</key><string>{1,-2.5}</string><key>rotated</key><false/>"
                                    "<key>sourceColorRect</key><string>{{2,0},{45,45}}</"
                                    "string><key>sourceSize</key><string>{47,49}</string>") +
                                 frame2("turned.png", "{{60,0},{40,20}}", "<key>rotated</key><true/>") +
                                 frame2("bare.png", " {{ 0, 47 }, { 96, 1 }} "),
                             metadata("2"));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithData(text, sheet));
    EXPECT_TRUE(eng::LogCapture::take().empty());
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 3u);

    SpriteFrame* weapon = frame("weapon1.png");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->getTexture(), sheet);
    EXPECT_EQ(weapon->getRect().origin, eng::Vec2(2, 2));
    EXPECT_EQ(weapon->getRect().size, eng::Size(45, 45));
    EXPECT_EQ(weapon->getOffset(), eng::Vec2(1, -2.5f));
    EXPECT_FALSE(weapon->isRotated());
    EXPECT_EQ(weapon->getOriginalSize(), eng::Size(47, 49));

    // Rotated: 40 x 20 upright, so it takes 20 across and 40 down in the sheet (fits only so).
    SpriteFrame* turned = frame("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect().size, eng::Size(40, 20));
    // With no source size in the sheet, the rectangle's own size stands in, upright and not
    // swapped for the rotation.
    EXPECT_EQ(turned->getOriginalSize(), eng::Size(40, 20));

    SpriteFrame* bare = frame("bare.png");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getOffset(), eng::Vec2(0, 0));
    EXPECT_EQ(bare->getOriginalSize(), eng::Size(96, 1));
}

TEST_F(SpriteSheetPlist, ReadsFormatThreeKeysAndIgnoresKeysItDoesNotUse) {
    // Turned, the 30 x 10 rectangle covers 10 across and 30 down from (10,5), so it ends at
    // (20,35), inside the sheet.
    std::string entry = "<key>creep_1.png</key><dict>"
                        "<key>aliases</key><array/>"
                        "<key>spriteOffset</key><string>{-1,3}</string>"
                        "<key>spriteSize</key><string>{30,10}</string>"
                        "<key>spriteSourceSize</key><string>{32,16}</string>"
                        "<key>textureRect</key><string>{{10,5},{30,10}}</string>"
                        "<key>textureRotated</key><true/>"
                        "<key>spriteTrimmed</key><true/>"
                        "</dict>";
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithData(plist(entry, metadata("3")), sheet));
    SpriteFrame* creep = frame("creep_1.png");
    ASSERT_NE(creep, nullptr);
    EXPECT_EQ(creep->getRect().origin, eng::Vec2(10, 5));
    EXPECT_EQ(creep->getRect().size, eng::Size(30, 10));
    EXPECT_TRUE(creep->isRotated());
    EXPECT_EQ(creep->getOffset(), eng::Vec2(-1, 3));
    EXPECT_EQ(creep->getOriginalSize(), eng::Size(32, 16));

    // Without a format number each frame says which key names it uses.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithData(
        plist("<key>b.png</key><dict><key>textureRect</key><string>{{0,0},{4,4}}</string></dict>"), sheet));
    EXPECT_NE(frame("b.png"), nullptr);
}

TEST_F(SpriteSheetPlist, ALaterSheetReplacesFramesOfTheSameNameAndTheOldFrameLivesWhileHeld) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithData(
        plist(frame2("a.png", "{{0,0},{8,8}}")), sheet));
    SpriteFrame* old = frame("a.png");
    old->retain();
    // The same name in a second sheet is a replacement, whereas twice within one sheet is an
    // error, as the duplicate case below shows.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithData(
        plist(frame2("a.png", "{{8,0},{8,8}}")), sheet));
    EXPECT_NE(frame("a.png"), old);
    EXPECT_EQ(frame("a.png")->getRect().origin, eng::Vec2(8, 0));
    // Carries out the releases still queued, so the count of 1 that follows is the test's own
    // reference and nothing else.
    eng::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(old->getReferenceCount(), 1u);
    EXPECT_EQ(old->getTexture(), sheet);
    old->release();
}

struct BadCase {
    const char* what;
    std::string text;
};

TEST_F(SpriteSheetPlist, AMalformedSheetRegistersNothingAndLogsOnce) {
    // Placed ahead of the broken part, so that a reader which registered frames as it went would
    // leave good.png behind and be caught.
    const std::string good = frame2("good.png", "{{0,0},{8,8}}");
    auto badRect = [&](const std::string& rect) { return plist(good + frame2("bad.png", rect)); };
    // The edge cases miss by little: 90 + 7 = 97 passes the width of 96, and 40 + 9 = 49 passes
    // the height of 48. The rotated one is 40 x 4 at y 10, which would fit as written but runs
    // down to 10 + 40 = 50 once turned.
    const std::vector<BadCase> cases = {
        {"empty text", ""},
        {"not XML", "hello, world"},
        {"unclosed", "<plist><dict><key>frames</key><dict>"},
        {"root is not plist", "<dict><key>frames</key><dict/></dict>"},
        {"plist without dict", "<plist version=\"1.0\"></plist>"},
        {"two dicts", "<plist><dict/><dict/></plist>"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames is an array", "<plist><dict><key>frames</key><array/></dict></plist>"},
        {"key without value", plist(good + "<key>lonely.png</key>")},
        {"value without key", plist(good + "<dict/>")},
        {"text inside a dict", plist(good + "stray text")},
        {"frame is a string", plist(good + "<key>s.png</key><string>{{0,0},{1,1}}</string>")},
        {"frame without rectangle",
         plist(good + "<key>r.png</key><dict><key>offset</key><string>{0,0}</string></dict>")},
        {"rectangle is an integer",
         plist(good + "<key>r.png</key><dict><key>frame</key><integer>4</integer></dict>")},
        {"rectangle with elements inside",
         plist(good + "<key>r.png</key><dict><key>frame</key><string>{{0,0},<b/>{1,1}}</string></dict>")},
        {"duplicate frame name", plist(good + good)},
        {"empty rect text", badRect("")},
        {"rect missing a number", badRect("{{1,2},{3}}")},
        {"rect with trailing text", badRect("{{1,2},{3,4}}x")},
        {"rect of letters", badRect("{{a,b},{c,d}}")},
        {"flat rect", badRect("{1,2,3,4}")},
        {"unbalanced rect", badRect("{{1,2},{3,4}")},
        {"NaN in rect", badRect("{{nan,0},{4,4}}")},
        {"infinity in rect", badRect("{{inf,0},{4,4}}")},
        {"huge number", badRect("{{1e30,0},{4,4}}")},
        {"plus sign", badRect("{{+1,0},{4,4}}")},
        {"hex number", badRect("{{0x1,0},{4,4}}")},
        {"zero width", badRect("{{1,2},{0,4}}")},
        {"negative origin", badRect("{{-1,2},{3,4}}")},
        {"past the right edge", badRect("{{90,0},{7,10}}")},
        {"past the bottom edge", badRect("{{0,40},{4,9}}")},
        {"rotated past the bottom edge",
         plist(good + frame2("bad.png", "{{0,10},{40,4}}", "<key>rotated</key><true/>"))},
        {"rotated as a string",
         plist(good + frame2("bad.png", "{{0,0},{4,4}}", "<key>rotated</key><string>true</string>"))},
        {"rotated with content",
         plist(good + frame2("bad.png", "{{0,0},{4,4}}", "<key>rotated</key><true>1</true>"))},
        {"short offset",
         plist(good + frame2("bad.png", "{{0,0},{4,4}}", "<key>offset</key><string>{1}</string>"))},
        {"empty source size",
         plist(good + frame2("bad.png", "{{0,0},{4,4}}", "<key>sourceSize</key><string>{0,5}</string>"))},
        {"format 1", plist(good, metadata("1"))},
        {"format as words", plist(good, metadata("two"))},
        {"format 3 with format 2 keys", plist(good, metadata("3"))},
        {"metadata not a dict", plist(good, "<key>metadata</key><string>x</string>")},
    };
    // Gives the cache one frame to lose: its size has to stay 1 through all the refusals.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithData(
        plist(frame2("kept.png", "{{0,0},{2,2}}")), sheet));
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithData(c.text, sheet));
        // Taking the lines also empties the capture, so each case counts only its own.
        EXPECT_EQ(eng::LogCapture::take().size(), 1u);
        EXPECT_EQ(frame("good.png"), nullptr) << "all or nothing";
        EXPECT_EQ(SpriteFrameCache::getInstance().size(), 1u);
    }
    EXPECT_NE(frame("kept.png"), nullptr) << "a failed sheet leaves earlier frames alone";

    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithData(plist(good), nullptr));
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("no-such-sheet.plist", sheet));
    // One line for the null texture and one for the missing file. The create call comes after this
    // count, so whether it logs does not matter here.
    EXPECT_EQ(eng::LogCapture::take().size(), 2u);
    EXPECT_EQ(SpriteFrame::create(nullptr, eng::Rect(0, 0, 1, 1)), nullptr);
}

TEST_F(SpriteSheetPlist, ReadsASheetFileThroughTheSearchPaths) {
    services_test::SearchPathGuard guard;
    services_test::TempDir dir;
    services_test::writeFile(dir / "img.plist",
                             plist(frame2("weapon_bg_big.png", "{{0,0},{48,48}}"), metadata("2")));
    eng::FileUtils::getInstance().setSearchPaths({dir.path()});
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("img.plist", sheet));
    EXPECT_NE(frame("weapon_bg_big.png"), nullptr);
}

TEST_F(SpriteSheetPlist, TheBuiltSheetIsReadWhole) {
    std::string path = std::string(VELTRANE_ASSET_DIR) + "/img.plist";
    std::string text = services_test::readFile(path);
    if (text.empty()) {
        GTEST_SKIP() << "the asset pipeline has not built " << path;
    }
    // The sheet's own size, from its metadata, gives a texture exactly as large as the packed one.
    size_t sizeKey = text.find("<key>size</key>");
    ASSERT_NE(sizeKey, std::string::npos);
    int w = 0, h = 0;
    // Reads on from the first string after the size key; a value of {96,48} gives w = 96 and h =
    // 48, and anything without two integers stops the test.
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("<string>", sizeKey), "<string>{%d,%d}", &w, &h), 2);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    eng::Image image;
    ASSERT_TRUE(image.initWithRawRGBA(pixels.data(), w, h));
    Texture* packed = Texture::createWithImage(image);
    size_t entries = 0;
    // Counts the entries independently of the parser. The closing tag is part of the search text,
    // so the outer frames key does not match, and only entries with the format 2 key are counted.
    for (size_t at = text.find("<key>frame</key>"); at != std::string::npos;
         at = text.find("<key>frame</key>", at + 1)) {
        ++entries;
    }
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithData(text, packed))
        << testing::PrintToString(eng::LogCapture::take());
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), entries);
    EXPECT_GT(entries, 0u);
}

TEST_F(SpriteSheetPlist, HostileInputNeverCrashes) {
    const std::string good =
        plist(frame2("a.png", "{{0,0},{8,8}}", "<key>offset</key><string>{0,0}</string>") +
                  frame2("b.png", "{{50,10},{20,30}}", "<key>rotated</key><true/>"),
              metadata("2"));
    // Opens 100000 dicts and closes none: a parser that calls itself for each level could run out
    // of stack here.
    std::string deep = "<plist><dict><key>frames</key><dict><key>x</key>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<dict>";
    }
    // Nested entities grow by a factor of 8 per level: a is 10 characters, b is 80, and c, used as
    // the frame name, is 640.
    std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;"
        "&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<plist><dict><key>frames</key><dict><key>&c;</key><dict><key>frame</key>"
        "<string>{{0,0},{1,1}}</string></dict></dict></dict></plist>";
    std::string longName = plist(frame2(std::string(1 << 20, 'n'), "{{0,0},{1,1}}"));
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        // Built with appends: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
        std::string name = "f";
        name += std::to_string(i);
        name += ".png";
        std::string rect = "{{";
        // Keeps x between 0 and 89, so the right edge is at most 89 + 6 = 95 and all 20000 frames
        // fit in the sheet.
        rect += std::to_string(i % 90);
        rect += ",0},{6,6}}";
        many += frame2(name, rect);
    }
    std::string nul = good;
    // A std::string keeps its length with a NUL inside, so the text handed over is still whole and
    // not cut off at this byte.
    nul[good.find("a.png")] = '\0';
    for (const std::string& text : {deep, entities, longName, plist(many), nul}) {
        (void)SpriteFrameCache::getInstance().addSpriteFramesWithData(text, sheet);
    }
    EXPECT_EQ(frame("f19999.png") != nullptr, true) << "a big sheet is read";
    SpriteFrameCache::getInstance().removeSpriteFrames();

    // Seeded mutations of a good sheet: whatever is accepted lies inside the texture.
    eng::seedRandom(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        int edits = eng::randomInt(1, 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = static_cast<size_t>(eng::randomInt(0, static_cast<int>(text.size()) - 1));
            switch (eng::randomInt(0, 2)) {
            case 0:
                text[at] = static_cast<char>(eng::randomInt(0, 255));
                break;
            case 1:
                text.erase(at, static_cast<size_t>(eng::randomInt(1, 8)));
                break;
            default:
                // The literal holds 10 characters, so index 9 is the last and its terminator is
                // not picked.
                text.insert(at, 1, "{},<>/9-.e"[eng::randomInt(0, 9)]);
                break;
            }
            // An empty text would make the upper bound of the next edit's position -1.
            if (text.empty()) {
                text.push_back('x'); // not text = "x": GCC 12 warns falsely (-Wrestrict) on it
            }
        }
        if (SpriteFrameCache::getInstance().addSpriteFramesWithData(text, sheet)) {
            for (const char* name : {"a.png", "b.png"}) {
                // An edit may have changed a name and still left a valid sheet, so a missing frame
                // is no failure.
                if (SpriteFrame* f = frame(name)) {
                    const eng::Rect& r = f->getRect();
                    // The rectangle is stored upright, so a rotated frame swaps its sides: b.png,
                    // 20 x 30 at (50,10), takes 30 across and 20 down and ends at (80,30).
                    float across = f->isRotated() ? r.size.height : r.size.width;
                    float down = f->isRotated() ? r.size.width : r.size.height;
                    ASSERT_GE(r.origin.x, 0) << text;
                    ASSERT_GE(r.origin.y, 0) << text;
                    ASSERT_LE(r.origin.x + across, 96) << text;
                    ASSERT_LE(r.origin.y + down, 48) << text;
                }
            }
        }
        // Otherwise the next round could check a frame left over from this one.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::LogCapture::take();
    }
}

} // namespace
