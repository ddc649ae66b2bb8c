#pragma once
// The wave preview strip: four cards in a row, the wave of the current level and the three after
// it. While a level runs the strip slides left by 195 units over the level's duration; at each new
// level the cards are redrawn one wave on and jump back home. The strip is clipped to its own
// content size, which the game layer sets together with its place.

#include "engine/ClippingNode.h"
#include "model/Wave.h"
#include "panels/WaveCardTags.h"

namespace eng {
class ByteReader;
class ByteWriter;
class DrawNode;
class Label;
} // namespace eng

class WaveViewer : public eng::ClippingNode {
  public:
    static constexpr int CARDS = 4;
    static constexpr float CARD_PITCH = 190;  // card i's home is (i * CARD_PITCH, 0)
    static constexpr float SCROLL_SPAN = 195; // units the strip slides over one level's duration

    // Autoreleased; none if set-up fails (a missing font).
    static WaveViewer* create();

    // A new game: each level lasts duration seconds; the cards show waves 0 to 3.
    void initWaves(float duration);
    // A new level: the cards show the next four waves, back at their home positions.
    void nextWaves();
    // Card 0 to 3 shows wave w; a wave past the last one (or a negative one) hides the card.
    void drawCross(int card, int wave);
    // Card 0 to 3 shows the record given: its colour and its text.
    void drawCard(int card, const Wave& wave);

    // Scrolling, while the game runs and there are levels left to advance to.
    void update(float dt) override;

    // The strip for a saved game: the advance count, the level duration and where the cards
    // have slid to. restore redraws the cards for that advance count; a count outside 1 to the
    // number of waves or a duration that is not positive fails the reader.
    void save(eng::ByteWriter& out) const;
    void restore(eng::ByteReader& in);

    int getIndex() const { return index; }
    float getDuration() const { return duration; }
    // Card i (0 to 3) and its label, for tests and the state dump.
    const eng::DrawNode* getCard(int i) const { return cards[i]; }
    const eng::Label* getCardLabel(int i) const { return labels[i]; }
    const panels::WaveCardTags& getCardTags(int i) const { return tags[i]; }

  private:
    WaveViewer() = default;
    bool initViewer();

    eng::DrawNode* cards[CARDS] = {};
    eng::Label* labels[CARDS] = {};
    panels::WaveCardTags tags[CARDS];
    float duration = 0;
    int index = 0; // advances since initWaves; card i shows wave index - 1 + i
};
