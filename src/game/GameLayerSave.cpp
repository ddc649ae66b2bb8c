// GameLayer's saved game: the record of the game in progress, its taking back at start, and
// the saves during play.
#include "game/GameLayer.h"

#include <algorithm>

#include "engine/ByteStream.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/RefPtr.h"
#include "engine/StringUtils.h"

#include "board/Board.h"
#include "dialogs/Dialog.h"
#include "dialogs/DialogParts.h"
#include "game/SavedGame.h"
#include "panels/WaveViewer.h"

namespace {
// Label texts kept in a saved game are short numbers and words; anything longer is damage.
constexpr size_t MAX_LABEL_TEXT = 64;

void setText(eng::Label* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}
} // namespace

bool GameLayer::saveGame() {
    return writeGame(true);
}

void GameLayer::stopSaving() {
    saveWanted = false;
    [[maybe_unused]] SavedGame* abandoned = savedGame.release();
}

bool GameLayer::writeGame(bool waitForDisk) {
    saveWanted = false;
    if (!savedGame || mode == 0 || resultShown || isClosed) {
        return false;
    }
    playSinceSave = 0;
    eng::ByteWriter out;
    encodeGame(out);
    if (waitForDisk) {
        return savedGame->write(out.bytes());
    }
    savedGame->writeSoon(out.bytes());
    return true;
}

void GameLayer::encodeGame(eng::ByteWriter& out) const {
    out.i32(mode);
    out.f32(countdown);
    out.i32(lives);
    out.i32(gold);
    out.i32(score);
    out.i32(weaponSelected);
    // The countdown and next-level labels change only when the whole seconds do, so they are
    // not a function of the countdown: keep what they show.
    out.text(getCountdownText());
    out.text(getNextLevelText());
    out.boolean(btnNextLevel->isEnabled());
    out.boolean(waveViewer != nullptr);
    // The board first: it sets the mode's waves, which the strip's record is checked against.
    board->saveGame(out);
    if (waveViewer != nullptr) {
        waveViewer->save(out);
    }
    out.text(eng::randomState());
}

bool GameLayer::decodeGame(std::string_view payload, std::string& why) {
    return decodeGame(payload, SavedGame::VERSION, why);
}

bool GameLayer::decodeGame(std::string_view payload, uint32_t version, std::string& why) {
    eng::ByteReader in(payload);
    const int savedMode = in.intIn(1, 3, "mode");
    const float savedCountdown = in.f32();
    in.expect(savedCountdown >= 0 && savedCountdown < 37, "countdown out of range");
    // A game with no life left has ended and is never saved.
    const int savedLives = in.intIn(1, 20, "lives");
    const int savedGold = in.intIn(0, MAX_GOLD, "gold");
    const int savedScore = in.intIn(0, MAX_SCORE, "score");
    const int savedWeapon = in.intIn(0, 5, "selected tower");
    const std::string countdownText(in.text(MAX_LABEL_TEXT));
    const std::string nextLevelText(in.text(MAX_LABEL_TEXT));
    const bool nextLevelEnabled = in.boolean();
    const bool hasViewer = in.boolean();
    in.expect(hasViewer == (waveViewer != nullptr), "wave strip differs from the screen's");
    if (!in.ok()) {
        why = in.error();
        return false;
    }
    // Rebuilding the entities draws from the generator (turret angles): put it back on failure.
    const std::string randomBefore = eng::randomState();
    board->restoreGame(in);
    in.expect(board->getMode() == savedMode, "board mode differs from the game's");
    if (waveViewer != nullptr && in.ok()) {
        waveViewer->restore(in);
    }
    const std::string_view randomBytes = in.text(1u << 16);
    in.expect(version >= 2 ? eng::setRandomState(randomBytes) : eng::setRandomStateFromText(randomBytes),
              "random generator state unreadable");
    in.expect(in.remaining() == 0, "bytes after the end of the game");
    if (!in.ok()) {
        why = in.error();
        board->clearGame();
        if (waveViewer != nullptr) {
            waveViewer->initWaves(0);
        }
        (void)eng::setRandomState(randomBefore);
        return false;
    }

    // The dialogs of the game taken back's place (a result, a menu) go with it.
    std::vector<eng::Node*> open;
    for (eng::Node* child : getChildren()) {
        if (Dialog::of(child) != nullptr) {
            open.push_back(child);
        }
    }
    for (eng::Node* dialog : open) {
        // A dialog may be taken back from inside its own button: it lives until the frame ends.
        eng::RefPtr<eng::Node>(dialog).autorelease();
        dialog->removeFromParent();
    }
    mode = savedMode;
    countdown = savedCountdown;
    lives = savedLives;
    gold = savedGold;
    score = savedScore;
    weaponSelected = savedWeapon;
    setText(lblCountdown, countdownText);
    setText(lblLives, eng::format("%d", lives));
    updateGold();
    setText(lblLevel, eng::format("%d", board->getLevel()));
    setText(lblScore, eng::format("%d", score));
    // Through the caption's own setter, which fits it to the button as play does.
    setNextLevelText(nextLevelText);
    btnNextLevel->setEnabled(nextLevelEnabled);
    pauseGame();
    rangeNode->clear();
    rangeNode->setVisible(false);
    showPalettePanel();
    setWeaponFrameAt(weaponSelected);
    btnSell->setVisible(false);
    showSellHint();
    entitySelected = -1;
    forgetDrag();
    touchState = 0;
    isClosed = false;
    cellFrame->setVisible(true);
    resultShown = false;
    playSinceSave = 0;
    saveWanted = false;
    return true;
}

bool GameLayer::restoreSavedGame() {
    if (!savedGame || !savedGame->isOwned()) {
        return false;
    }
    std::string bytes;
    std::string why;
    switch (savedGame->read(bytes, why)) {
    case SavedGame::Read::MISSING:
    case SavedGame::Read::UNREADABLE: // left where it is, said once by the saved game
        return false;
    case SavedGame::Read::REFUSED:
        savedGame->moveAside(why);
        return false;
    case SavedGame::Read::FOUND:
        break;
    }
    SavedGame::Record record;
    if (!SavedGame::unwrap(bytes, record, why) || !decodeGame(record.payload, record.version, why)) {
        savedGame->moveAside(why);
        return false;
    }
    savedGame->setGameId(record.gameId);
    restored = true;
    if (board->getLevel() == 1 && countdown == waveCountdown(mode, true)) {
        // Never started: Ready, as a new game of its mode is, with nothing to resume.
        return true;
    }
    // As after a return from the background: paused behind the pause menu.
    openPauseMenu();
    return true;
}
