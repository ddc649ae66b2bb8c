#pragma once
// A TrueType text label: font file and size, text with "\n" line breaks, colour, alignment and an
// optional outline. The text is rendered to a texture when it changes (not per frame), and a text
// rendered before in the same font, size, colours, outline and alignment reuses that picture.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/TextCache.h"

namespace eng {

class Texture;

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
  public:
    // none when the font cannot be opened
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text; }
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor; }
    // Outline of width points around every glyph; width 0 removes it.
    void enableOutline(const Color4B& outlineColor, int width);
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment; }
    const std::string& getFontFile() const { return fontFile; }
    float getFontSize() const { return fontSize; }

    // The content size follows the text; these make sure it is up to date.
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void updateContent();

    // Texts rasterised by every label since the start (a text found in the cache is not).
    static uint64_t getRasterisedCount();

  private:
    Label() = default;
    bool initWithFont(const std::string& text, const std::string& fontFile, std::string fontPath,
                      float fontSize);
    std::string cacheKey(int pixelSize, int outline) const;
    // False when the font cannot be opened.
    bool rasterise(int pixelSize, int outline, TextCache::Text& result) const;
    static uint64_t rasterisedCount;

    std::string text;
    std::string fontFile;
    std::string fontPath; // fontFile as found when the label was made
    float fontSize = 12;
    Color4B textColor{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 255};
    int outlineWidth = 0;
    TextHAlignment alignment = TextHAlignment::LEFT;
    RefPtr<Texture> texture;
    bool dirty = true;
};

} // namespace eng
