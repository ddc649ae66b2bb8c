#pragma once
// The two small figures in the corners of a wave card: the level the wave belongs to (top left)
// and how many creeps it brings (bottom right), so the strip says when and how many as well as
// what. Children of the card, so they slide, hide and clip with it; the card's own text stays.

namespace eng {
class DrawNode;
class Label;
class Node;
} // namespace eng

namespace panels {

struct WaveCardTags {
    eng::Label* level = nullptr;         // "Lv 12"
    eng::Label* count = nullptr;         // "x20"
    eng::DrawNode* levelPlate = nullptr; // the dark plates under them, sized to their texts
    eng::DrawNode* countPlate = nullptr;
    float width = 0; // the card's size
    float height = 0;
};

// Adds the tags to a card of the given size; a tag whose font cannot be opened stays none.
WaveCardTags addWaveCardTags(eng::Node* card, float width, float height);
// Shows level (1 for the first wave) and the wave's creep count.
void showWaveCardTags(const WaveCardTags& tags, int level, int count);

} // namespace panels
