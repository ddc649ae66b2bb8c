#pragma once
// The price of each palette tower, on a small dark tag in the lower right corner of its button:
// gold-coloured while the player can pay it, dim red while not, so the choice is readable before
// a tower is picked. One node of the game layer holding six tags, in layer coordinates; the
// buttons themselves are the layer's.

#include <array>

#include "engine/Node.h"

namespace eng {
class DrawNode;
class Label;
} // namespace eng

class PalettePrices : public eng::Node {
  public:
    static constexpr int TYPES = 6;
    // centres: the palette buttons' centres; size: a button's size. None when set-up fails.
    static PalettePrices* create(const std::array<eng::Vec2, TYPES>& centres, const eng::Size& size);
    // Recolours the tags for the gold the player holds; nothing changes when no tag's colour does.
    void showGold(int gold);

    // For tests: the tag's text ("" without a font) and whether it reads as affordable.
    std::string getText(int type) const;
    bool isAffordable(int type) const { return affordable[static_cast<size_t>(type)]; }
    const eng::Label* getLabel(int type) const { return labels[static_cast<size_t>(type)]; }

  private:
    PalettePrices() = default;
    bool initPrices(const std::array<eng::Vec2, TYPES>& centres, const eng::Size& size);

    std::array<eng::Label*, TYPES> labels{};
    std::array<bool, TYPES> affordable{};
    std::array<int, TYPES> costs{};
};
