// What every dialog shares: the modal block, the resume countdown, the check box and its caption
// item, and the list of open dialogs the driver dumps.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "support/PlayedEffects.h"

#include "DialogFixture.h"
#include "dialogs/CheckBox.h"
#include "dialogs/MenuItemLabelNoZoom.h"
#include "dialogs/Dialog.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupMore.h"
#include "dialogs/PopupQuit.h"
#include "dialogs/PopupWinLose.h"
#include "dialogs/ResumeCountdown.h"

namespace {

using dialogtest::DialogTest;

class Conventions : public DialogTest {};

// The name serves twice: it is compared with the created node's own name, and the Escape test uses
// it as the key to find a row. What make returns has no parent yet, so the test decides where to
// attach it.
struct DialogMaker {
    const char* name;
    // The callbacks hold the raw pointer, so the int must outlive the dialog's last chance to fire
    // one. The tests keep it in the loop body and detach the dialog before it goes out of scope.
    std::function<eng::Node*(int* calls)> make; // every callback counts into calls
    // Given in the background's own coordinates, because it is passed to tap together with that
    // node.
    eng::Vec2 freeSpot;                         // a point of the background off every button
};

// Gives null both for a null node and for a node that is no dialog, since Dialog::of answers null
// for those.
eng::Node* backgroundOf(eng::Node* dialog) {
    Dialog* d = Dialog::of(dialog);
    return d != nullptr ? d->getBackground() : nullptr;
}

const std::vector<DialogMaker>& dialogMakers() {
    // Static, so the rows are built once and stay in place; the Escape test keeps a pointer to a
    // row after its search loop has ended.
    static const std::vector<DialogMaker> makers = {
        {"PopupChooseMode",
         [](int* calls) { return PopupChooseMode::create([calls](int) { ++*calls; }); },
         {587, 600}},
        {"PopupMenu",
         [](int* calls) { return PopupMenu::create([calls](bool) { ++*calls; }, [calls] { ++*calls; }); },
         {587, 640}},
        {"PopupWinLose",
         [](int* calls) {
             // One lambda is copied into the three callbacks. The copies share the pointer, so the
             // total tells how many calls came but not which button made them.
             auto count = [calls] { ++*calls; };
             return PopupWinLose::createWin(1234, 2, count, count, count);
         },
         {587, 640}},
        {"PopupMore",
         [](int* calls) { return PopupMore::create(2, false, [calls](bool) { ++*calls; }); },
         {900, 600}},
        {"PopupHelp", [](int*) { return PopupHelp::create(); }, {587, 540}},
        {"PopupQuit",
         [](int*) {
             return PopupQuit::create({960, 540});
         },
         {500, 250}},
    };
    return makers;
}

TEST_F(Conventions, TheStandInLayerSeesATouchWhenNoDialogCoversIt) {
    // This is the control for the blocking tests: an unchanged touch count proves something only
    // if the layer does count a touch when nothing covers it.
    tapScreen({960, 540});
    EXPECT_EQ(gameLayer->getTouches(), 1);
}

TEST_F(Conventions, ATouchOffTheButtonsOfAnyDialogReachesNothingBelowAndChangesNothing) {
    for (const DialogMaker& maker : dialogMakers()) {
        SCOPED_TRACE(maker.name);
        int calls = 0;
        eng::Node* dialog = maker.make(&calls);
        ASSERT_NE(dialog, nullptr);
        // Ties the table to the real node names, which are also what the list of open dialogs is
        // compared with.
        EXPECT_EQ(dialog->getName(), maker.name);
        // The quit dialog covers the whole screen from the scene level; the others sit at (90, 90).
        const bool quit = dynamic_cast<PopupQuit*>(dialog) != nullptr;
        // The quit dialog becomes a sibling of the game layer instead of its child, so it has to
        // block a layer it does not belong to.
        eng::Node* parent = quit ? gameLayer->getParent() : gameLayer;
        dialog->setPosition(quit ? eng::Vec2(0, 0) : eng::Vec2(90, 90));
        parent->addChild(dialog);
        frame();
        // Throws away the sounds of opening. A win dialog plays one as it opens, and it would
        // otherwise fail the check for silence below.
        played();
        const int before = gameLayer->getTouches();

        tap(backgroundOf(dialog), maker.freeSpot);
        tapScreen({3, 3});            // a screen corner, off the game layer
        tap(gameLayer, {1800, 1200}); // the game layer beside the dialog
        tap(gameLayer, {1800, 60});   // ... and below its right end
        // A drag sent phase by phase under one touch id: it starts at x 1500 and is released at x
        // 600. Moving and letting go elsewhere must get through no more than a plain tap does.
        eng::Director::getInstance()->getEventDispatcher().dispatchTouchBegan(0, {1500, 500});
        eng::Director::getInstance()->getEventDispatcher().dispatchTouchMoved(0, {600, 500});
        eng::Director::getInstance()->getEventDispatcher().dispatchTouchEnded(0, {600, 500});
        frame();

        EXPECT_EQ(gameLayer->getTouches(), before);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(played(), std::vector<std::string>{});
        EXPECT_EQ(dialog->getParent(), parent) << "still open";
        // The dialog has to go before the next round, or it would stay on screen and could do the
        // blocking that the next dialog is being tested for.
        dialog->removeFromParent();
        frame();
    }
}

TEST_F(Conventions, EveryDialogEffectPlaysOnceCentredAtPitchAndGainOne) {
    using testsupport::plainPlay;
    // The plays are compared as a whole list, so a missing, repeated or additional effect fails
    // just as a wrong one does.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<eng::RecordingAudioBackend::Play> plays;
    };
    const Case cases[] = {
        {"a button click",
         [this] {
             // This case both opens the dialog and presses a button, yet expects one play: the
             // quit question opens silently and the single effect belongs to the click.
             PopupQuit* quit = open(PopupQuit::create({960, 540}));
             ASSERT_NE(quit, nullptr);
             tap(quit->getBackground(), {710, 122}); // No
         },
         {plainPlay("sound/sound_20.mp3")}},
        {"a win",
         [this] { open(PopupWinLose::createWin(10, 1, nullptr, nullptr, nullptr)); },
         {plainPlay("sound/sound_21.mp3")}},
        {"a loss",
         [this] { open(PopupWinLose::createLose(10, 1, nullptr, nullptr, nullptr)); },
         {plainPlay("sound/sound_18.mp3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the recording first, so that each case is judged on its own plays and not on
        // those of the case before.
        testsupport::takePlays();
        c.act();
        EXPECT_EQ(testsupport::takePlays(), c.plays);
    }
}

TEST_F(Conventions, ADialogOverAnotherBlocksTheOneBelowToo) {
    int newGames = 0;
    PopupMenu* menu = open(PopupMenu::create([](bool) {}, [&newGames] { ++newGames; }));
    // The order of opening matters: the help is added second and therefore lies above the menu.
    PopupHelp* help = open(PopupHelp::create());
    ASSERT_NE(help, nullptr);
    // The menu's New Game button lies under the help dialog's picture.
    tap(menu->getBackground(), {800, 765});
    EXPECT_EQ(newGames, 0);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"PopupMenu", "PopupHelp"}));
}

TEST_F(Conventions, EscapeTakesTheCloseActionOnlyOfADialogShowingOne) {
    struct Case {
        const char* name;
        bool closes; // it shows a close action now
    };
    // The help of a first run closes only from its last page; the chooser and the quit question
    // have no close action.
    const Case cases[] = {{"PopupChooseMode", false}, {"PopupMenu", true},  {"PopupWinLose", true},
                          {"PopupMore", true},        {"PopupHelp", false}, {"PopupQuit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogMaker* maker = nullptr;
        for (const DialogMaker& m : dialogMakers()) {
            // Comparing through std::string matches the text, not the addresses of two literals.
            // Without a match the pointer stays null and the assertion below stops the test.
            maker = std::string(m.name) == c.name ? &m : maker;
        }
        ASSERT_NE(maker, nullptr);
        int calls = 0;
        eng::Node* node = open(maker->make(&calls));
        Dialog* dialog = Dialog::of(node);
        ASSERT_NE(dialog, nullptr);
        // The lookup must work both ways: from the node to its dialog and back to the same node.
        EXPECT_EQ(dialog->getNode(), node);
        EXPECT_EQ(dialog->canClose(), c.closes);
        // Drops the opening sound, so that the one click expected from a closing dialog stands
        // alone in the next reading.
        played();
        // Closing can detach the node and drop its parent's reference. This extra reference keeps
        // the node and its dialog valid for the checks after the escape.
        eng::RefPtr<eng::Node> keep(node);
        dialog->escape();
        frame();
        if (c.closes) {
            EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});
            // Closed at once, or counting down with its frame (and close button) hidden.
            EXPECT_FALSE(node->getParent() != nullptr && dialog->canClose());
        } else {
            EXPECT_TRUE(played().empty());
            EXPECT_EQ(node->getParent(), gameLayer) << "still open";
        }
        // Only the win dialog reports on closing, and just once. The menu's count stays 0 because
        // a single frame after the escape is far too short for its countdown to end.
        EXPECT_EQ(calls, c.closes && c.name == std::string("PopupWinLose") ? 1 : 0);
        node->removeFromParent();
    }
    EXPECT_EQ(Dialog::of(gameLayer), nullptr) << "the game layer is no dialog";
    EXPECT_EQ(Dialog::of(nullptr), nullptr);
}

// ---- resume countdown ----

struct CountdownCase {
    const char* what;
    std::vector<float> steps;        // frame times
    // Needs one entry for each step, because the loop reads both lists with the same index.
    std::vector<std::string> digits; // the digit's frame after each step
    // Zero stands for a countdown that is still running after the last step.
    int finishesAt;                  // 1-based step that reports the end
};

class Countdown : public DialogTest {};

TEST_F(Countdown, ShowsThreeTwoOneAndEndsBelowOneSecondWhateverTheFrameTimes) {
    // The expected digits follow from a start at 3.99 s, where the digit is the whole seconds
    // left. Steps of 0.5 s leave 3.49, 2.99, 2.49, 1.99, 1.49 and 0.99, giving 3, 2, 2, 1, 1 and
    // then the end. The step that ends the count leaves the digit alone: a 3 s frame leaves 0.99 s
    // and still shows 3.
    const std::string three = "countdown_3.png", two = "countdown_2.png", one = "countdown_1.png";
    const std::vector<CountdownCase> cases = {
        {"half seconds", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {three, two, two, one, one, one}, 6},
        {"a 1.5 s frame right after the press shows 2 at once", {1.5f, 1.5f}, {two, two}, 2},
        {"a 3 s frame goes straight to the end", {3.0f}, {three}, 1},
        {"a 5 s frame goes straight to the end", {5.0f}, {three}, 1},
        {"a 2.5 s frame shows 1 at once", {2.5f, 0.5f}, {one, one}, 2},
        {"a zero frame changes nothing", {0.0f, 0.0f, 1.0f}, {three, three, two}, 0},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Layer* dialog = eng::Layer::create();
        gameLayer->addChild(dialog);
        // Each case needs a new countdown, since a finished one cannot be started again.
        ResumeCountdown countdown;
        countdown.attach(dialog);
        eng::Sprite* background = eng::Sprite::create();
        dialog->addChild(background);
        ASSERT_NE(countdown.getDigit(), nullptr);
        EXPECT_EQ(countdown.getDigit()->getSpriteFrameName(), three);
        // Five seconds would finish a running countdown. Before start they must neither report an
        // end nor use up time, or the steps below would come out too early.
        EXPECT_FALSE(countdown.step(5.0f)) << "idle: nothing happens";
        EXPECT_TRUE(background->isVisible());

        countdown.start(background);
        EXPECT_TRUE(countdown.isCounting());
        EXPECT_FALSE(background->isVisible());
        int finished = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (countdown.step(c.steps[i])) {
                EXPECT_EQ(finished, 0) << "ends once";
                finished = static_cast<int>(i) + 1;
            }
            // Checked on the ending step as well, which pins down that the last digit stays as it
            // was.
            EXPECT_EQ(countdown.getDigit()->getSpriteFrameName(), c.digits[i]) << "after step " << i + 1;
        }
        EXPECT_EQ(finished, c.finishesAt);
        if (finished != 0) {
            EXPECT_FALSE(countdown.step(1.0f)) << "nothing after the end";
            // A second start is ignored once the end was reported, so a late press cannot make the
            // dialog finish twice.
            countdown.start(background);
            EXPECT_FALSE(countdown.isCounting()) << "no way back to counting";
        }
        dialog->removeFromParent();
    }
}

TEST_F(Countdown, EndsOnTheNinetiethFrameAtThirtyFramesASecond) {
    eng::Layer* dialog = eng::Layer::create();
    gameLayer->addChild(dialog);
    ResumeCountdown countdown;
    countdown.attach(dialog);
    // A null background is accepted: the count runs with nothing to hide.
    countdown.start(nullptr);
    std::vector<int> changes; // the frames on which the digit changed
    std::string shown = countdown.getDigit()->getSpriteFrameName();
    int endFrame = 0;
    // The limit of 200 frames, well beyond the expected 90, keeps a countdown that fails to end
    // from looping forever.
    for (int frameNo = 1; frameNo <= 200 && endFrame == 0; ++frameNo) {
        if (countdown.step(1.0f / 30.0f)) {
            endFrame = frameNo;
        }
        // Read after the step even on the ending frame, so a digit change at the end would add a
        // third entry to the list.
        if (countdown.getDigit()->getSpriteFrameName() != shown) {
            shown = countdown.getDigit()->getSpriteFrameName();
            changes.push_back(frameNo);
        }
    }
    // 3.99 s: the 2 after 0.99 s, the 1 after 1.99 s, the end after 2.99 s.
    EXPECT_EQ(changes, (std::vector<int>{30, 60}));
    // After 89 frames about 1.023 s are left, still a 1; the 90th leaves 0.99 s, which is below
    // one second. The spare hundredth keeps the result clear of rounding errors from adding up
    // thirtieths.
    EXPECT_EQ(endFrame, 90);
}

// ---- check box ----

class CheckBoxes : public DialogTest {};

TEST_F(CheckBoxes, IconAndCaptionBothToggleAndReportTheNewState) {
    std::vector<bool> reported;
    CheckBox* box = CheckBox::create("Enable sound", true, [&reported](bool on) { reported.push_back(on); });
    ASSERT_NE(box, nullptr);
    box->setPosition(400, 400);
    gameLayer->addChild(box);
    frame();
    // Reads the normal and the selected picture together, because both must change on a toggle;
    // otherwise the box would show the old state while pressed.
    auto iconFrames = [box] {
        return static_cast<eng::Sprite*>(box->getIcon()->getNormalImage())->getSpriteFrameName() + " " +
               static_cast<eng::Sprite*>(box->getIcon()->getSelectedImage())->getSpriteFrameName();
    };
    EXPECT_EQ(iconFrames(), "popup/icon_checked.png popup/icon_checked.png");
    ASSERT_NE(box->getCaptionItem(), nullptr);
    // The taps are worked out from the measured width, so they do not depend on the font's exact
    // metrics. The caption starts at x 100: half the width further is its middle, and the full
    // width less 4 is just inside its right end.
    const eng::Size caption = box->getCaptionItem()->getContentSize();

    tap(box, {0, 0}); // the icon, centred on the widget's origin
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(iconFrames(), "popup/icon_nocheck.png popup/icon_nocheck.png");
    tap(box, {100 + caption.width / 2, 0}); // the caption
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(iconFrames(), "popup/icon_checked.png popup/icon_checked.png");
    tap(box, {100 + caption.width - 4, 0});
    // Starting checked, three taps give off, on, off. The callback thus receives the state after
    // the toggle, whichever part was tapped.
    EXPECT_EQ(reported, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(played(), std::vector<std::string>{}) << "the box itself plays nothing";
}

TEST_F(CheckBoxes, StartsInTheStateItIsGiven) {
    CheckBox* box = CheckBox::create("Show enemies life bars", false, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(static_cast<eng::Sprite*>(box->getIcon()->getNormalImage())->getSpriteFrameName(),
              "popup/icon_nocheck.png");
    gameLayer->addChild(box);
    tap(box, {0, 0});
    EXPECT_TRUE(box->isChecked()) << "toggles without a callback";
}

TEST_F(CheckBoxes, TheCaptionIsBlackRegularTextBesideTheBox) {
    CheckBox* box = CheckBox::create("Enable sound", true, nullptr);
    ASSERT_NE(box, nullptr);
    auto* item = dynamic_cast<eng::MenuItemLabel*>(box->getCaptionItem());
    ASSERT_NE(item, nullptr);
    auto* caption = dynamic_cast<eng::Label*>(item->getLabel());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Enable sound");
    EXPECT_EQ(caption->getFontFile(), "fonts/Roboto-Regular.ttf");
    EXPECT_FLOAT_EQ(caption->getFontSize(), 45);
    const eng::Color4B ink = caption->getTextColor();
    // Only red, green and blue are compared; the alpha value is left open.
    EXPECT_EQ((std::vector<int>{ink.r, ink.g, ink.b}), (std::vector<int>{0, 0, 0}));
    // Anchored at the middle of its left edge, the text grows to the right from x 100 and stays
    // level with the icon whatever its length.
    EXPECT_EQ(item->getAnchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(item->getPosition(), eng::Vec2(100, 0));
}

TEST_F(CheckBoxes, TheCaptionKeepsItsSizeWhilePressedWhereAPlainLabelItemGrows) {
    CheckBox* box = CheckBox::create("Enable sound", true, nullptr);
    ASSERT_NE(box, nullptr);
    box->setPosition(400, 400);
    gameLayer->addChild(box);
    // An ordinary label item with the same font and size serves as the control for the caption.
    eng::Label* plainText = eng::Label::createWithTTF("Plain", "fonts/Roboto-Regular.ttf", 45);
    ASSERT_NE(plainText, nullptr);
    eng::MenuItemLabel* plain = eng::MenuItemLabel::create(plainText, nullptr);
    plain->setPosition(400, 200);
    eng::Menu* menu = eng::Menu::createWithArray({plain});
    // With the menu at the origin, the item's (400, 200) is also its place on the game layer,
    // which the conversion to world coordinates below relies on.
    menu->setPosition(0, 0);
    gameLayer->addChild(menu);
    frame();

    eng::EventDispatcher& touches = eng::Director::getInstance()->getEventDispatcher();
    const eng::Size caption = box->getCaptionItem()->getContentSize();
    const eng::Vec2 onCaption = box->convertToWorldSpace({100 + caption.width / 2, 0});
    // The press and the release are sent separately because the scale has to be read while the
    // finger is still down.
    touches.dispatchTouchBegan(0, onCaption);
    EXPECT_FLOAT_EQ(box->getCaptionItem()->getScale(), 1.0f);
    touches.dispatchTouchEnded(0, onCaption);
    EXPECT_FALSE(box->isChecked()) << "fires on release";

    const eng::Vec2 onPlain = gameLayer->convertToWorldSpace({400, 200});
    touches.dispatchTouchBegan(0, onPlain);
    EXPECT_FLOAT_EQ(plain->getScale(), 1.2f)
        << "the engine's label item grows, so the check above means something";
    touches.dispatchTouchEnded(0, onPlain);
}

TEST_F(CheckBoxes, ALabelItemWithoutZoomRefusesAMissingOrPlacedLabel) {
    EXPECT_EQ(MenuItemLabelNoZoom::create(nullptr, nullptr), nullptr);
    eng::Label* placed = eng::Label::createWithTTF("x", "fonts/Roboto-Regular.ttf", 20);
    ASSERT_NE(placed, nullptr);
    // Having a parent is what makes the label unusable here: the item would need to take it as its
    // own child.
    gameLayer->addChild(placed);
    EXPECT_EQ(MenuItemLabelNoZoom::create(placed, nullptr), nullptr);
}

// ---- open dialogs ----

class OpenDialogs : public DialogTest {};

TEST_F(OpenDialogs, ListsTheDialogsBottomToTopWithTheQuitDialogLast) {
    // A null argument yields an empty list, so the names can be asked for before there is anything
    // to search.
    EXPECT_EQ(openDialogNames(nullptr), std::vector<std::string>{});
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
    open(PopupChooseMode::create(nullptr));
    open(PopupHelp::create());
    eng::Node* notADialog = eng::Node::create();
    // It has a name like the dialogs do, so its absence from the list shows that being a dialog
    // counts, not being named.
    notADialog->setName("panel");
    gameLayer->addChild(notADialog);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"PopupChooseMode", "PopupHelp"}));

    PopupQuit* quit = PopupQuit::create({960, 540});
    ASSERT_NE(quit, nullptr);
    scene->addChild(quit, 0); // drawn above the game layer
    PopupMore* below = PopupMore::create(0, true, nullptr);
    ASSERT_NE(below, nullptr);
    gameLayer->addChild(below, -1); // a lower z-order draws first whatever its arrival
    EXPECT_EQ(dialogs(),
              (std::vector<std::string>{"PopupMore", "PopupChooseMode", "PopupHelp", "PopupQuit"}));

    eng::Node* underLayer = PopupQuit::create({0, 0});
    scene->addChild(underLayer, -5); // under the game layer: not over it
    // The count stays at the four names listed above; a quit dialog found under the game layer
    // would make it five.
    EXPECT_EQ(dialogs().size(), 4u);
}

} // namespace
