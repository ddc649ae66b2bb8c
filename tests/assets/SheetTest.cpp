// The packed sprite sheet: every frame the game asks for is there, on the sheet, at the size the
// screen layout was drawn for.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AssetReading.h"

namespace {

// Every field starts at 0, and frame() returns such an empty rectangle for a name the sheet lacks.
// A zero size passes an upper limit, so an upper limit alone does not show that a frame exists.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// loadSheet() fills the four maps together under the same frame name, so a name taken from frames
// can be looked up in the others with at().
struct Sheet {
    std::map<std::string, Rect> frames;
    std::map<std::string, std::string> offsets, sourceSizes;
    std::map<std::string, bool> rotated;
    int width = 0, height = 0;
    int format = 0;
    std::string texture;
    // Empty after a full read. When set, the maps may hold only the frames read before the
    // failure, so the tests that walk the whole sheet assert on it first.
    std::string error;
};

bool parseRect(const std::string& text, Rect& r) {
    char tail = 0;
    // The final %c catches text after the closing braces: "{{2,2},{90,90}}" converts four values
    // and passes, while the same text with a letter behind it converts five and is refused. A
    // failed parse may leave some fields of r already written.
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}%c", &r.x, &r.y, &r.w, &r.h, &tail) == 4;
}

// The value node that follows <key>name</key> inside a dict.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // A plist dict lists keys and values as alternating siblings. pugixml drops comments and
    // whitespace-only text by default, so the next sibling of a key is its value element. If a key
    // occurs twice, the first one wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::string(key.text().get()) == name) {
            return key.next_sibling();
        }
    }
    // An empty node is a valid answer in pugixml: it has no children, and its name and text are
    // "". Callers can therefore chain lookups through an absent dict without a null check.
    return {};
}

// Failures are returned in Sheet::error, and reading stops at the first bad frame. A plist without
// a "frames" dict is no error here: it gives an empty map, which HoldsEveryFrameTheGameUses
// rejects.
Sheet loadSheet() {
    Sheet sheet;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(assettest::assetPath("img.plist").c_str());
    if (!parsed) {
        sheet.error = std::string("img.plist: ") + parsed.description();
        return sheet;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node frames = valueOf(root, "frames");
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node entry = key.next_sibling("dict");
        Rect r;
        // An absent "frame" value arrives as empty text, which converts nothing and is reported as
        // a bad rectangle too.
        if (!parseRect(valueOf(entry, "frame").text().get(), r)) {
            sheet.error = std::string("bad frame rectangle for ") + key.text().get();
            return sheet;
        }
        const std::string name = key.text().get();
        // A repeated name replaces the earlier entry, so the sheet keeps the last rectangle.
        sheet.frames[name] = r;
        sheet.offsets[name] = valueOf(entry, "offset").text().get();
        sheet.sourceSizes[name] = valueOf(entry, "sourceSize").text().get();
        // A plist boolean is an element named true or false, so the value is in the node's name
        // and not in its text. An absent entry has the name "" and counts as rotated, which makes
        // the rotation check fail instead of passing unnoticed.
        sheet.rotated[name] = std::string(valueOf(entry, "rotated").name()) != "false";
    }
    const pugi::xml_node meta = valueOf(root, "metadata");
    sheet.format = valueOf(meta, "format").text().as_int();
    sheet.texture = valueOf(meta, "textureFileName").text().get();
    // A size that does not parse leaves width or height at 0, and the first test requires both to
    // be positive.
    std::sscanf(valueOf(meta, "size").text().get(), "{%d,%d}", &sheet.width, &sheet.height);
    return sheet;
}

// The plist is read once, on the first call, and then shared by the tests. Every call returns the
// same object, so an iterator from one call can be compared with end() from another.
const Sheet& sheet() {
    static const Sheet loaded = loadSheet();
    return loaded;
}

// Does not report an unknown name itself; the caller sees a width and height of 0.
Rect frame(const std::string& name) {
    const auto it = sheet().frames.find(name);
    return it == sheet().frames.end() ? Rect{} : it->second;
}

// Every frame name the game's code asks the sprite-frame cache for.
const std::vector<std::string> kGameFrames = {
    "weapon_bg.png",
    "weapon_bg_disable.png",
    "weapon_bg_big.png",
    "weapon_bg_big_disable.png",
    "weapon1.png",
    "weapon2.png",
    "weapon3.png",
    "weapon4.png",
    "weapon5.png",
    "weapon6.png",
    "weapon1_big.png",
    "weapon2_big.png",
    "weapon3_big.png",
    "weapon4_big.png",
    "weapon5_big.png",
    "weapon6_big.png",
    "bullet_1.png",
    "bullet_2.png",
    "bullet_3.png",
    "bullet_4.png",
    "bullet_5.png",
    "bullet_6.png",
    "enemy_normal.png",
    "enemy_group.png",
    "enemy_immune.png",
    "enemy_fast.png",
    "enemy_spawn.png",
    "enemy_flying.png",
    "enemy_group_pink.png",
    "icons_game_info.png",
    "button_sell_normal.png",
    "button_sell_active.png",
    "button_nextlv_normal.png",
    "button_nextlv_active.png",
    "button_nextlv_disable.png",
    "button_play_normal.png",
    "button_play_active.png",
    "button_pause_normal.png",
    "button_pause_active.png",
    "icon_more_info.png",
    "icon_upgrade_normal.png",
    "icon_upgrade_disable.png",
    "icon_damage.png",
    "icon_range.png",
    "icon_cost.png",
    "icon_target.png",
    "icon_speed_fast.png",
    "icon_speed_normal.png",
    "icon_speed_slow.png",
    "icon_build_time.png",
    "icon_blood.png",
    "icon_score.png",
    "countdown_1.png",
    "countdown_2.png",
    "countdown_3.png",
    "popup/button_green_normal.png",
    "popup/button_green_active.png",
    "popup/button_orange_normal.png",
    "popup/button_orange_active.png",
    "popup/button_mode_normal.png",
    "popup/button_mode_active.png",
    "popup/button_weapon_disable.png",
    "popup/config_area.png",
    "popup/icon_x.png",
    "popup/icon_back_weapon.png",
    "popup/icon_checked.png",
    "popup/icon_nocheck.png",
    "popup/icon_rate_normal.png",
    "popup/icon_rate_active.png",
    "popup/icon_archivement_normal.png",
    "popup/icon_archivement_active.png",
    "popup/icon_leaderboard_normal.png",
    "popup/icon_leaderboard_active.png",
    "popup/icon_feedback_normal.png",
    "popup/icon_feedback_active.png",
    "popup/icon_help_normal.png",
    "popup/icon_help_active.png",
    "popup/icon_exit_normal.png",
    "popup/icon_exit_active.png",
};

TEST(SpriteSheet, PlistParsesAsFormatTwoOfImgPng) {
    ASSERT_EQ(sheet().error, "");
    EXPECT_EQ(sheet().format, 2);
    EXPECT_EQ(sheet().texture, "img.png");
    EXPECT_GT(sheet().width, 0);
    EXPECT_GT(sheet().height, 0);
}

TEST(SpriteSheet, HoldsEveryFrameTheGameUses) {
    ASSERT_EQ(sheet().error, "");
    for (const std::string& name : kGameFrames) {
        // EXPECT lets the loop go on, so one run names all the absent frames.
        EXPECT_EQ(sheet().frames.count(name), 1u) << name << " is missing from img.plist";
    }
}

TEST(SpriteSheet, FramesAreUnrotatedUntrimmedAndInsideTheDecodedTexture) {
    ASSERT_EQ(sheet().error, "");
    // The size comes from the unscrambled image bytes, so the limits below are those of the
    // picture and not just what the plist says about it.
    const auto texture = assettest::pngSize(assettest::unscramble(
        assettest::readFile(assettest::assetPath("img.dat")), VELTRANE_SCRAMBLE_OFFSET));
    // Must be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(texture.has_value()) << "img.dat does not unscramble to a PNG";
    EXPECT_EQ(texture->w, sheet().width);
    EXPECT_EQ(texture->h, sheet().height);
    for (const auto& [name, r] : sheet().frames) {
        EXPECT_GT(r.w, 0) << name;
        EXPECT_GT(r.h, 0) << name;
        EXPECT_GE(r.x, 0) << name;
        EXPECT_GE(r.y, 0) << name;
        // x + w is the first column past the frame, so equality is allowed: on a sheet 1024 wide,
        // a 90 wide frame at x 934 ends exactly at the edge.
        EXPECT_LE(r.x + r.w, texture->w) << name;
        EXPECT_LE(r.y + r.h, texture->h) << name;
        EXPECT_EQ(sheet().offsets.at(name), "{0,0}") << name;
        EXPECT_FALSE(sheet().rotated.at(name)) << name;
        // An untrimmed frame has a source size equal to its packed size. The texts are compared as
        // they stand, so a 90 x 90 frame needs "{90,90}" without spaces.
        EXPECT_EQ(sheet().sourceSizes.at(name), "{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}")
            << name;
    }
}

TEST(SpriteSheet, FramesKeepTheirPaddingFromEachOther) {
    ASSERT_EQ(sheet().error, "");
    const int pad = 2;
    for (auto a = sheet().frames.begin(); a != sheet().frames.end(); ++a) {
        // Starting after a visits each pair once and never compares a frame with itself.
        for (auto b = std::next(a); b != sheet().frames.end(); ++b) {
            const Rect& p = a->second;
            const Rect& q = b->second;
            // A gap of 2 px on one axis is enough. A frame at x 2 with width 90 ends at 92, so a
            // neighbour in the same row must start at 94 or later.
            const bool apart = p.x + p.w + pad <= q.x || q.x + q.w + pad <= p.x || p.y + p.h + pad <= q.y ||
                               q.y + q.h + pad <= p.y;
            EXPECT_TRUE(apart) << a->first << " and " << b->first << " touch or overlap";
        }
    }
}

// Sizes the fixed layout depends on.
TEST(SpriteSheet, BoardArtFitsTheGrid) {
    const Rect plate = frame("weapon_bg.png");
    EXPECT_EQ(plate.w, 90); // a tower stands on 2 x 2 cells of 45
    EXPECT_EQ(plate.h, 90);
    const Rect building = frame("weapon_bg_disable.png");
    // The plate's size was checked against 90 above, so an absent disabled plate, with size 0,
    // fails here.
    EXPECT_EQ(building.w, plate.w);
    EXPECT_EQ(building.h, plate.h);
    for (int t = 1; t <= 6; ++t) {
        const Rect turret = frame("weapon" + std::to_string(t) + ".png");
        // Inside the plate's inner ring, clear of the level pips drawn 10 px above its bottom edge.
        EXPECT_GT(turret.w, 0) << t;
        // Centred on the 90 px plate, a 64 px turret leaves 13 px on each side.
        EXPECT_LE(turret.w, 64) << t;
        EXPECT_LE(turret.h, 64) << t;
    }
    for (const char* creep : {"enemy_normal.png", "enemy_group.png", "enemy_immune.png", "enemy_fast.png",
                              "enemy_spawn.png", "enemy_flying.png", "enemy_group_pink.png"}) {
        const Rect r = frame(creep);
        // One cell, and no wider than the 40 px life bar above it.
        EXPECT_GT(r.w, 0) << creep;
        EXPECT_LE(r.w, 40) << creep;
        EXPECT_LE(r.h, 40) << creep;
    }
    // An absent pink frame would pass this with width 0; the loop above is what catches it.
    EXPECT_LT(frame("enemy_group_pink.png").w, frame("enemy_spawn.png").w) << "split pieces are smaller";
    const Rect wave = frame("bullet_6.png");
    EXPECT_EQ(wave.w, 240) << "the bash wave at full scale covers the 120 px range";
    EXPECT_EQ(wave.h, 240);
}

TEST(SpriteSheet, PaletteArtFitsInsideTheSelectionFrame) {
    const Rect card = frame("weapon_bg_big.png");
    // The selection frame is drawn from -88 to 88 with a 12 px line: its inner edge is at 82.
    EXPECT_GT(card.w, 0);
    // The 12 px line reaches 6 px inward from 88, which gives 82 on each side of the centre, or
    // 164 across.
    EXPECT_LE(card.w, 164);
    EXPECT_LE(card.h, 164);
    const Rect disabled = frame("weapon_bg_big_disable.png");
    EXPECT_EQ(disabled.w, card.w);
    EXPECT_EQ(disabled.h, card.h);
    for (int t = 1; t <= 6; ++t) {
        const Rect icon = frame("weapon" + std::to_string(t) + "_big.png");
        EXPECT_GT(icon.w, 0) << t;
        // Icons are limited by the card's measured size, so a smaller card tightens this check as
        // well.
        EXPECT_LE(icon.w, card.w) << t;
        EXPECT_LE(icon.h, card.h) << t;
    }
}

TEST(SpriteSheet, ButtonStatesShareOneSize) {
    const std::vector<std::vector<std::string>> families = {
        {"button_sell_normal.png", "button_sell_active.png"},
        {"button_nextlv_normal.png", "button_nextlv_active.png", "button_nextlv_disable.png"},
        {"button_play_normal.png", "button_play_active.png", "button_pause_normal.png",
         "button_pause_active.png"},
        {"popup/button_green_normal.png", "popup/button_green_active.png", "popup/button_orange_normal.png",
         "popup/button_orange_active.png", "popup/button_weapon_disable.png"},
        {"popup/button_mode_normal.png", "popup/button_mode_active.png"},
        {"popup/icon_checked.png", "popup/icon_nocheck.png"},
        {"icon_upgrade_normal.png", "icon_upgrade_disable.png", "icon_more_info.png"},
        {"icon_speed_fast.png", "icon_speed_normal.png", "icon_speed_slow.png"},
        {"countdown_1.png", "countdown_2.png", "countdown_3.png"},
        {"popup/icon_rate_normal.png", "popup/icon_rate_active.png", "popup/icon_archivement_normal.png",
         "popup/icon_archivement_active.png", "popup/icon_leaderboard_normal.png",
         "popup/icon_leaderboard_active.png", "popup/icon_feedback_normal.png",
         "popup/icon_feedback_active.png", "popup/icon_help_normal.png", "popup/icon_help_active.png",
         "popup/icon_exit_normal.png", "popup/icon_exit_active.png"},
    };
    for (const auto& family : families) {
        const Rect first = frame(family.front());
        // Without this, a family whose frames are all absent would pass, since every size would be
        // 0 and equal.
        EXPECT_GT(first.w, 0) << family.front();
        for (const std::string& name : family) {
            EXPECT_EQ(frame(name).w, first.w) << name << " vs " << family.front();
            EXPECT_EQ(frame(name).h, first.h) << name << " vs " << family.front();
        }
    }
}

TEST(SpriteSheet, TopBarButtonsStayInTheirSlots) {
    // Sell at x 960: the price text after 22 spaces of the hint at 880 starts near 1065.
    const Rect sell = frame("button_sell_normal.png");
    EXPECT_LE(960 + sell.w / 2, 1060);
    // This is the tighter side for Sell: the left edge may not pass 870, so half the width is at
    // most 90, while the right limit allows 100. Halves are integer divisions, so a width of 181
    // still passes.
    EXPECT_GE(960 - sell.w / 2, 880 - 10);
    // Next Level (x 1565) and Play (x 1860) on a 1920 wide layer, both above the wave strip (top 1162).
    const Rect next = frame("button_nextlv_normal.png");
    const Rect play = frame("button_play_normal.png");
    // The centres are 295 px apart, so the two half widths together may not exceed 295.
    EXPECT_LE(1565 + next.w / 2, 1860 - play.w / 2);
    EXPECT_LE(1860 + play.w / 2, 1920);
    // The centre at y 1220 is 58 px above the strip and 60 px below the layer's top. A Next Level
    // button that passes here therefore also stays below 1280.
    EXPECT_GE(1220 - next.h / 2, 1162);
    EXPECT_GE(1220 - play.h / 2, 1162);
    EXPECT_LE(1220 + play.h / 2, 1280);
    // The "Next Level" caption (Bold 42, about 220 px) fits the button.
    EXPECT_GE(next.w, 240);
    // Screen type 1 squeezes Next Level to 0.6 of its width at x 1455, Play at 1648.
    EXPECT_LE(1455 + next.w * 0.6 / 2, 1648 - play.w / 2);
    // The info strip is centred at x 676 and must start left of the countdown icon before x 104.
    const Rect strip = frame("icons_game_info.png");
    // The two limits bracket the strip: half its width must lie between 616 and 676, so a strip
    // that is too narrow fails as well as one that is too wide.
    EXPECT_LE(676 - strip.w / 2, 60);
    EXPECT_GE(676 - strip.w / 2, 0);
    EXPECT_LE(strip.h, 1280 - 1162);
}

TEST(SpriteSheet, DialogButtonsFitTheirFixedPoints) {
    // Measuring the green button covers the orange and disabled ones, which
    // ButtonStatesShareOneSize holds to the same size.
    const Rect bottom = frame("popup/button_green_normal.png");
    const Rect arrow = frame("popup/icon_back_weapon.png");
    // A width of 0 would satisfy the overlap checks below, so the test stops here if either frame
    // is absent.
    ASSERT_GT(bottom.w, 0);
    ASSERT_GT(arrow.w, 0);
    EXPECT_LT(255 + bottom.w / 2, 915 - bottom.w / 2) << "bottom buttons overlap";
    // Half the button must be at least 143 px plus half the arrow. The next arrow needs only 139
    // px plus half the arrow, so the back arrow decides the minimum width.
    EXPECT_LE(255 - bottom.w / 2, 112 - arrow.w / 2) << "back arrow sticks out of its button";
    EXPECT_GE(915 + bottom.w / 2, 1054 + arrow.w / 2) << "next arrow sticks out of its button";
    EXPECT_GE(bottom.w, 260) << "a 'New Game' caption (Bold 42, about 200 px) and an arrow need room";
    // Pause menu: Resume at 366 and New Game at 800 on the same row.
    EXPECT_LT(366 + bottom.w / 2, 800 - bottom.w / 2);
    // Mode buttons at x 308 stay left of the descriptions, which start near x 556.
    const Rect mode = frame("popup/button_mode_normal.png");
    EXPECT_LE(308 + mode.w / 2, 550);
    // The rows are 207 px apart, so a height of 206 is the largest that passes.
    EXPECT_LT(mode.h, 745 - 538) << "mode buttons overlap vertically";
    // The six service icons at a 168.8 pitch.
    const Rect icon = frame("popup/icon_rate_normal.png");
    EXPECT_LT(icon.w, 168);
    // Check boxes: the caption starts 100 px right of the box centre.
    EXPECT_LT(frame("popup/icon_checked.png").w / 2, 100);
    // Settings panel at (587, 472) between the Resume row (765) and the icon row (150).
    const Rect panel = frame("popup/config_area.png");
    // Half the panel's height plus half the button's must stay under 293, the distance between the
    // two centres. The next check does the same towards the icon row, with 322.
    EXPECT_LT(472 + panel.h / 2, 765 - bottom.h / 2);
    EXPECT_GT(472 - panel.h / 2, 150 + icon.h / 2);
    EXPECT_GE(panel.h, 167 + 45) << "the upper check box at y 167 needs room";
    EXPECT_GE(panel.w, 100 + 80 + 470) << "'Show enemies life bars' at size 45 needs room";
}

} // namespace
