// The desktop platform side's answers on screen: the line the platform side records for the
// leaderboards opens an overlay of the stored best scores, closed by a touch anywhere (which
// reaches nothing under it); rating and feedback show a short note that fades; any other call,
// or a line that is no call at all, shows nothing. The lines are written to platform.log as the
// platform side writes them (this host runs without a JVM), after the real taps on the icons.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/UserDefault.h"

#include "dialogs/OpenDialogs.h"
#include "game/GameLayer.h"
#include "host/KeyboardShortcuts.h"
#include "host/PlatformNotes.h"
#include "model/GameConfig.h"
#include "support/TestHost.h"

namespace {

void tapDesign(GameHost& host, eng::Vec2 p) {
    host.touchDown(host.designToScreen(p));
    host.touchUp(host.designToScreen(p));
}

void record(TestHost& app, const std::string& line) {
    std::ofstream log(app.dataDir() + "/platform.log", std::ios::app | std::ios::binary);
    log << line << "\n";
}

// The pause menu's icons, in game-layer units (the menu sits at (90, 90)).
const eng::Vec2 RATE{90 + 164, 90 + 150};
const eng::Vec2 LEADERBOARD{90 + 501.6f, 90 + 150};
const eng::Vec2 FEEDBACK{90 + 670.4f, 90 + 150};
const eng::Vec2 HELP{90 + 839.2f, 90 + 150};

} // namespace

TEST(PlatformNotes, LeaderboardsRatingAndFeedbackAnswerOnScreenAndNothingElseDoes) {
    VELTRANE_START_HOST(app);
    eng::UserDefault::getInstance().setBoolForKey("readhelp", true);
    eng::UserDefault::getInstance().setIntegerForKey("bestscore_2", 5678);
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    host.readPlatformLog();
    PlatformNotes& notes = host.getPlatformNotes();
    GameLayer* layer = host.getGameLayer();
    tapDesign(host, eng::Vec2(90 + 308, 90 + 745)); // Easy
    app.frames(2);
    tapDesign(host, KeyboardShortcuts::playPausePoint(*layer));
    app.frames(2);
    tapDesign(host, KeyboardShortcuts::playPausePoint(*layer));
    app.frames(2);
    ASSERT_EQ(openDialogNames(layer), std::vector<std::string>{"PopupMenu"});

    struct Case {
        const char* what;
        eng::Vec2 icon; // tapped first, as the player would
        std::string line;
        bool scores;
        std::string note;
    };
    const Case cases[] = {
        {"an analytics event", HELP,
         R"({"class":"GoogleAnalyticsHelper","method":"sSendEvent","args":["main menu","tap","Help",1]})",
         false, ""},
        {"a line that is no call", HELP, R"({"note":"sShowLeaderboards"})", false, ""},
        {"rating", RATE, R"({"class":"UtilityHelper","method":"sRateUs","args":[]})", false,
         "On a phone: the store page, to rate the game"},
        {"feedback", FEEDBACK,
         R"({"class":"UtilityHelper","method":"sSendFeedback","args":["feedback@example.com","[Veltrane] - Feedback"]})",
         false, std::string("On a phone: a feedback mail to ") + VELTRANE_FEEDBACK_MAIL},
        {"the leaderboards", LEADERBOARD,
         R"({"class":"GameServiceHelper","method":"sShowLeaderboards","args":[],"leaderboards":[]})", true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tapDesign(host, c.icon);
        app.frames(1);
        // The help icon opens the help pages; put them away again.
        while (openDialogNames(layer).size() > 1) {
            tapDesign(host, eng::Vec2(90 + 1115, 90 + 946));
            app.frames(1);
        }
        EXPECT_FALSE(notes.isScoresShown() || notes.isNoteShown()) << "the tap alone shows nothing";
        record(app, c.line);
        app.frames(1);
        EXPECT_EQ(notes.isScoresShown(), c.scores);
        EXPECT_EQ(notes.isNoteShown(), !c.note.empty());
        EXPECT_EQ(notes.getNoteText(), c.note);
        if (!c.note.empty()) {
            // It fades by itself, and then the paused screen rests.
            app.frames(static_cast<int>((PlatformNotes::NOTE_HOLD + PlatformNotes::NOTE_FADE) * 30) + 2);
            EXPECT_FALSE(notes.isNoteShown());
            EXPECT_EQ(app.drawnOver(30), 0u);
        }
    }
    ASSERT_TRUE(notes.isScoresShown());
    EXPECT_EQ(notes.getScoreRows(), (std::vector<std::string>{"none yet", "5,678", "none yet"}));
    EXPECT_EQ(app.drawnOver(30), 0u) << "the overlay stands still";

    // A touch anywhere closes it, and only it: the menu's New Game under the finger stays shut.
    tapDesign(host, eng::Vec2(90 + 800, 90 + 765));
    app.frames(1);
    EXPECT_FALSE(notes.isScoresShown());
    EXPECT_EQ(openDialogNames(layer), std::vector<std::string>{"PopupMenu"});
    // The lines still reach whoever reads the record (the driver's dump).
    EXPECT_EQ(host.takePlatformLines().size(), 5u);
}
