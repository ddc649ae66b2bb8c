// The game screen as built, on both screen types: where every element stands, its anchor, font,
// size and text, which are hidden while the chooser waits, and the hit rectangles of the palette.

#include <gtest/gtest.h>

#include "engine/ByteStream.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"

#include "GameScreen.h"
#include "game/Snapshot.h"
#include "panels/WaveViewer.h"

using gametest::GameScreen;
using gametest::screen;

namespace {

// One row of the table below: a window size and where the game layer should place its elements for
// it. Positions are in design units, so they depend on the screen type and not on the window's
// pixels: 1920 / 1080 is about 1.78 and gives type 0, 1024 / 768 is about 1.33 and gives type 1.
struct LayoutCase {
    const char* name;
    int width, height; // window; 1.5 or wider is screen type 0
    int screenType;
    eng::Vec2 nextLevel;
    float nextLevelScaleX;
    eng::Vec2 play;
    eng::Size waveViewerSize;
    eng::Vec2 waveViewer;
    eng::Vec2 infoLayer;
    // Centres of the six tower buttons, indexed by tower type. Type 0 has two rows of three, type
    // 1 three rows of two.
    eng::Vec2 palette[6];
    // Lower-left corners of the 180 x 180 hit rectangles. They are listed apart from the centres
    // because the two do not match exactly: in the wide case the third rectangle starts at 1725,
    // so its middle is 1815 while the button stands at 1816.
    eng::Vec2 weaponRect[6];
};

// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

// The const char* name is also used as the test name suffix, so it has to stay unique and purely
// alphanumeric, as GoogleTest requires.
const LayoutCase kLayouts[] = {
    {"Wide",
     1920,
     1080,
     0,
     {1565, 1220},
     1.0f,
     {1860, 1220},
     {568, 92},
     {1342, 1070},
     {1340, 485},
     {{1430, 330}, {1620, 330}, {1816, 330}, {1430, 135}, {1620, 135}, {1816, 135}},
     {{1340, 240}, {1530, 240}, {1725, 240}, {1340, 45}, {1530, 45}, {1725, 45}}},
    {"Narrow",
     1024,
     768,
     1,
     {1455, 1220},
     0.6f,
     {1648, 1220},
     {370, 92},
     {1322, 1075},
     {1320, 670},
     {{1410, 526}, {1603, 526}, {1410, 330}, {1603, 330}, {1410, 135}, {1603, 135}},
     {{1320, 435}, {1515, 435}, {1320, 240}, {1515, 240}, {1320, 45}, {1515, 45}}},
};

// Expected looks of one label. The label pointer is borrowed from the game layer, so a row may be
// used only while that layer lives.
struct LabelCase {
    const char* what;
    eng::Label* label;
    const char* text;
    const char* font;
    float size;
    eng::Vec2 position;
    eng::Vec2 anchor;
    bool visible;
};

// Needs no set-up of its own: the window size comes from the parameter, so each test starts its
// own host.
class GameLayout : public testing::TestWithParam<LayoutCase> {};

} // namespace

// Runs with the mode chooser still open, before a game has started. That is why the number labels
// are expected to read "0" here and not the starting values of a mode.
TEST_P(GameLayout, ElementsStandWhereTheScreenTypePutsThem) {
    const LayoutCase& c = GetParam();
    VELTRANE_START_HOST(app, screen(c.width, c.height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    // Fatal on purpose: with the wrong screen type the position checks below would fail in bulk
    // and hide the cause.
    ASSERT_EQ(GameConfig::getInstance()->getScreenType(), c.screenType);
    GameLayer* layer = game.layer();

    const char* bold = "fonts/Roboto-Bold.ttf";
    const char* regular = "fonts/Roboto-Regular.ttf";
    // With the left anchor the position is the middle of the text's left edge, so a number that
    // gains digits grows to the right and its start stays put. The centre anchor keeps a caption
    // in the middle of its button.
    const eng::Vec2 left(0, 0.5f), centre(0.5f, 0.5f);
    const LabelCase labels[] = {
        {"countdown", GameLayerParts(layer).getLblCountdown(), "0", bold, 45, {104, 1202}, left, true},
        {"lives", GameLayerParts(layer).getLblLives(), "0", bold, 45, {230, 1202}, left, true},
        {"gold", GameLayerParts(layer).getLblGold(), "0", bold, 45, {355, 1202}, left, true},
        {"level", GameLayerParts(layer).getLblLevel(), "0", bold, 45, {514, 1202}, left, true},
        {"score", GameLayerParts(layer).getLblScore(), "0", bold, 45, {665, 1202}, left, true},
        {"next level", GameLayerParts(layer).getLblNextLevel(), "Next Level", bold, 42, c.nextLevel, centre,
         true},
        {"sell hint",
         GameLayerParts(layer).getLblSellHint(),
         "Drag Weapon Here To Sell",
         regular,
         34,
         {880, 1202},
         left,
         true},
        {"sold", GameLayerParts(layer).getLblSold(), "Sold!", bold, 45, {1080, 1202}, centre, false},
    };
    // The trace adds the label's name to a failure, since the checks in the loop share the same
    // source lines.
    for (const LabelCase& l : labels) {
        SCOPED_TRACE(l.what);
        ASSERT_NE(l.label, nullptr);
        EXPECT_EQ(l.label->getString(), l.text);
        EXPECT_EQ(l.label->getFontFile(), l.font);
        EXPECT_FLOAT_EQ(l.label->getFontSize(), l.size);
        EXPECT_EQ(l.label->getPosition(), l.position);
        EXPECT_EQ(l.label->getAnchorPoint(), l.anchor);
        EXPECT_EQ(l.label->isVisible(), l.visible);
        // Positions are relative to the parent, so the expected coordinates hold only if the label
        // hangs directly on the layer.
        EXPECT_EQ(l.label->getParent(), layer);
    }

    EXPECT_EQ(GameLayerParts(layer).getInfoIcons()->getPosition(), eng::Vec2(676, 1202));
    EXPECT_EQ(layer->getBoard()->getPosition(), eng::Vec2(45, 45));
    EXPECT_EQ(GameLayerParts(layer).getBtnSell()->getPosition(), eng::Vec2(960, 1202));
    EXPECT_FALSE(GameLayerParts(layer).getBtnSell()->isVisible());
    EXPECT_EQ(layer->getBtnNextLevel()->getPosition(), c.nextLevel);
    EXPECT_FLOAT_EQ(layer->getBtnNextLevel()->getScaleX(), c.nextLevelScaleX);
    EXPECT_FLOAT_EQ(layer->getBtnNextLevel()->getScaleY(), 1.0f);
    // Only the button is narrowed; its caption at most shrinks evenly to fit it (tested below).
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getLblNextLevel()->getScaleX(),
                    GameLayerParts(layer).getLblNextLevel()->getScaleY());
    // Play and Pause share one spot, so exactly one of them may be visible. Before a game runs it
    // is Play.
    EXPECT_EQ(layer->getBtnPlay()->getPosition(), c.play);
    EXPECT_EQ(GameLayerParts(layer).getBtnPause()->getPosition(), c.play);
    EXPECT_TRUE(layer->getBtnPlay()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getBtnPause()->isVisible());
    EXPECT_EQ(GameLayerParts(layer).getMenu()->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(GameLayerParts(layer).getMenu()->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(GameLayerParts(layer).getWaveViewer()->getContentSize(), c.waveViewerSize);
    EXPECT_EQ(GameLayerParts(layer).getWaveViewer()->getPosition(), c.waveViewer);
    // The info layer and the snapshot occupy the same place too; the snapshot starts hidden.
    EXPECT_EQ(layer->getInfoLayer()->getPosition(), c.infoLayer);
    EXPECT_EQ(GameLayerParts(layer).getSnapshot()->getPosition(), c.infoLayer);
    EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layer->getWeaponBg(i)->getPosition(), c.palette[i]);
        EXPECT_EQ(layer->getWeaponIcon(i)->getPosition(), c.palette[i]);
        // The rectangle decides which tower a touch picks, while the background and icon are what
        // the player sees. Moving one without the other would make taps miss the picture.
        EXPECT_EQ(layer->getWeaponRect(i).origin, c.weaponRect[i]);
        EXPECT_EQ(layer->getWeaponRect(i).size, eng::Size(180, 180));
    }
    // The selection frame starts on the first palette button, that of tower type 0.
    EXPECT_EQ(GameLayerParts(layer).getWeaponFrame()->getPosition(), c.palette[0]);
    // Checks just the coordinate that equals the board's own offset of 45: x for the row bars, y
    // for the column bars.
    EXPECT_EQ(GameLayerParts(layer).getRowBar()->getPositionX(), 45);
    EXPECT_EQ(GameLayerParts(layer).getRowBarInvalid()->getPositionX(), 45);
    EXPECT_EQ(GameLayerParts(layer).getColBar()->getPositionY(), 45);
    EXPECT_EQ(GameLayerParts(layer).getColBarInvalid()->getPositionY(), 45);
    // The casts give the braced list a single element type, which a range-for over it needs when
    // the getters return different node classes.
    for (eng::Node* hidden : {static_cast<eng::Node*>(GameLayerParts(layer).getRowBar()),
                              static_cast<eng::Node*>(GameLayerParts(layer).getColBar()),
                              static_cast<eng::Node*>(GameLayerParts(layer).getRowBarInvalid()),
                              static_cast<eng::Node*>(GameLayerParts(layer).getColBarInvalid()),
                              static_cast<eng::Node*>(GameLayerParts(layer).getRangeNode()),
                              static_cast<eng::Node*>(GameLayerParts(layer).getDragWeapon())}) {
        EXPECT_FALSE(hidden->isVisible());
    }
    // The expected centre is computed from the ghost's current size, so this check survives a
    // change of its picture.
    eng::Size ghost = GameLayerParts(layer).getDragWeapon()->getContentSize();
    EXPECT_EQ(GameLayerParts(layer).getDragWeaponIcon()->getPosition(),
              eng::Vec2(ghost.width / 2, ghost.height / 2));
}

// Applies to the TEST_P below as well, because GoogleTest combines suites and parameters when the
// run starts. Two cases and two tests give four runs, with names ending in /Wide and /Narrow.
INSTANTIATE_TEST_SUITE_P(ScreenTypes, GameLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Follows one caption through the texts it takes on: freshly built, after a mode is chosen, during
// the countdown and after a saved game is decoded. A new caption text has to be fitted to the
// button again, since its width differs.
TEST_P(GameLayout, NextLevelCaptionStaysInsideItsButtonAsTheButtonIsScaled) {
    const LayoutCase& c = GetParam();
    VELTRANE_START_HOST(app, screen(c.width, c.height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    GameLayer* layer = game.layer();
    // An ASSERT inside this lambda leaves the lambda only. The test itself goes on, so a later
    // call still reports its own stage.
    auto expectInside = [&](const char* when) {
        SCOPED_TRACE(when);
        const eng::Node* button = layer->getBtnNextLevel();
        const eng::Label* caption = GameLayerParts(layer).getLblNextLevel();
        ASSERT_NE(caption, nullptr);
        // Content size is unscaled, so it is multiplied by the scale to get the drawn width. Half
        // widths are enough because both nodes are expected at the same position. For example, a
        // button 200 wide drawn at 0.6 has a half width of 60, which allows the caption 60 * 0.8 +
        // 0.5 = 48.5.
        const float buttonHalf = button->getContentSize().width * button->getScaleX() / 2;
        const float captionHalf = caption->getContentSize().width * caption->getScaleX() / 2;
        // A tenth of the button on each side is its rounded end.
        EXPECT_LE(captionHalf, buttonHalf * 0.8f + 0.5f) << caption->getString();
        EXPECT_EQ(caption->getPosition(), button->getPosition());
        EXPECT_FLOAT_EQ(caption->getScaleX(), caption->getScaleY()) << "shrunk evenly, not squeezed";
        // Without a lower bound a caption shrunk to nothing would pass the width check.
        EXPECT_GT(caption->getScaleX(), 0.5f) << "still readable";
        if (c.screenType == 0) {
            EXPECT_FLOAT_EQ(caption->getScaleX(), 1) << "the wide button has room";
        }
    };
    expectInside("built");
    game.chooseMode(1);
    EXPECT_EQ(layer->getNextLevelText(), "Next Level");
    expectInside("a new game");
    game.play();
    // One frame more than the 30 after which the caption first changes, so the bonus text is in
    // place.
    game.frames(31);
    EXPECT_EQ(layer->getNextLevelText(), "Next Lv +69");
    expectInside("counting down");
    // Taken back over a game whose caption is "Next Level": the restored caption has the size
    // play gave it, not the one the other caption had.
    const eng::Size inPlay = GameLayerParts(layer).getLblNextLevel()->getBoundingBox().size;
    // The record is taken while the caption shows the bonus text. Starting another mode then puts
    // the shorter caption back, so the decode has to change both text and scale to pass.
    eng::ByteWriter record;
    layer->encodeGame(record);
    layer->onChooseMode(2);
    ASSERT_EQ(layer->getNextLevelText(), "Next Level");
    std::string why;
    // The reason filled in by a failed decode is printed with the failure.
    ASSERT_TRUE(layer->decodeGame(record.bytes(), why)) << why;
    EXPECT_EQ(layer->getNextLevelText(), "Next Lv +69");
    expectInside("taken back");
    // The size was copied before the other game began, so this compares against the drawn size in
    // play and not against the label's present state.
    EXPECT_EQ(GameLayerParts(layer).getLblNextLevel()->getBoundingBox().size, inPlay);
}
