#pragma once
// The small summary of a finished game (result, score, best score of the mode) that the game
// layer shows in its information area once the result dialog is closed. Not modal; it only reads
// the stored best score, which the result dialog has already written.

#include <string>

#include "engine/Scene.h"

namespace eng {
class Label;
}

class WinLoseInfo : public eng::Layer {
  public:
    // None when set-up fails.
    static WinLoseInfo* createWin(int score, int mode);
    static WinLoseInfo* createLose(int score, int mode);

    // The score as the game writes it: one thousands separator at most ("%d,%03d" of score / 1000
    // and score % 1000 from 1000 on, so 1234567 is "1234,567"), plain "%d" below 1000.
    static std::string formatScore(int score);
    // The stored best of mode ("bestscore_%d", 0 when absent), or score when that is higher.
    static int bestScore(int score, int mode);

    bool isWin() const { return win; }
    eng::Label* getTitle() const { return title; }
    eng::Label* getScoreLabel() const { return scoreValue; }
    eng::Label* getBestLabel() const { return bestValue; }

  private:
    WinLoseInfo(int score, int mode, bool win);
    static WinLoseInfo* create(int score, int mode, bool win);
    bool init() override;

    int score = 0;
    int mode = 0;
    bool win = false;
    // Owned by the scene graph; none when the font is missing.
    eng::Label* title = nullptr;
    eng::Label* scoreValue = nullptr;
    eng::Label* bestValue = nullptr;
};
