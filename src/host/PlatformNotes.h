#pragma once
// What the desktop platform side shows for the calls a phone would answer with a screen of its
// own: the leaderboards as an overlay of the stored best scores (as the browser page shows
// them), closed by a touch anywhere; and for rating and feedback a short note saying what a
// phone would do, which fades by itself. It reads the calls from the lines the platform side
// records and draws in the running scene above the game and its dialogs.

#include <string>
#include <vector>

class GameLayer;
namespace eng {
class Label;
class Layer;
class Node;
} // namespace eng

class PlatformNotes {
  public:
    static constexpr float NOTE_HOLD = 2.5f; // seconds a note stays at full strength
    static constexpr float NOTE_FADE = 0.6f;

    // One recorded platform call (a JSON line): the leaderboards open the overlay, rating and
    // feedback show their note; other calls and lines show nothing. Without a game screen (layer
    // none) nothing is shown.
    void onPlatformLine(const std::string& line, GameLayer* layer);
    // Fades the note; nothing changes once it is gone.
    void update(float dt);

    bool isScoresShown() const;
    bool isNoteShown() const;
    std::string getNoteText() const;
    // The overlay's score rows, Easy to Hard, as shown ("Easy" / "1,234").
    std::vector<std::string> getScoreRows() const;
    void closeScores();

  private:
    void showScores(GameLayer* layer);
    void showNote(const std::string& text, GameLayer* layer);
    // A node over the whole scene with the game layer's transform, so design units place things.
    eng::Node* overlayRoot(GameLayer* layer, int zOrder);

    eng::Layer* scores = nullptr; // owned by the scene graph; none until first shown
    eng::Node* scoresRoot = nullptr;
    std::vector<eng::Label*> scoreValues;
    eng::Node* note = nullptr; // owned by the scene graph
    eng::Node* noteRoot = nullptr;
    eng::Label* noteLabel = nullptr;
    std::vector<eng::Node*> noteParts; // faded together
    float noteAge = 0;
};
