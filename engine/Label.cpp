#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace eng {

namespace {

// One TTF_Font per (file, pixel size, outline): changing the outline or size of a font flushes
// its glyph cache. The cache closes its fonts before TTF_Quit (which would free them under us).
class FontCache {
  public:
    static FontCache& getInstance() {
        static FontCache cache;
        return cache;
    }
    ~FontCache() {
        for (auto& [key, font] : fonts) {
            if (font != nullptr) {
                TTF_CloseFont(font);
            }
        }
        fonts.clear();
        if (started) {
            TTF_Quit();
        }
    }
    // None (one log line per font) when the file cannot be found or opened.
    TTF_Font* get(const std::string& file, int pixelSize, int outline) {
        if (!started) {
            if (TTF_Init() != 0) {
                log("TTF_Init: %s", SDL_GetError());
                return nullptr;
            }
            started = true;
        }
        std::string path = FileUtils::getInstance().fullPathForFilename(file);
        auto key = std::make_tuple(path.empty() ? file : path, pixelSize, outline);
        auto found = fonts.find(key);
        if (found != fonts.end()) {
            return found->second;
        }
        TTF_Font* font = nullptr;
        if (path.empty()) {
            log("font '%s' not found", file.c_str());
        } else if (!FileUtils::isWithinLimit(path, FileUtils::kMaxFontBytes)) {
            // logged by the check
        } else if ((font = TTF_OpenFont(path.c_str(), pixelSize)) == nullptr) {
            log("TTF_OpenFont('%s'): %s", path.c_str(), SDL_GetError());
        } else if (outline > 0) {
            TTF_SetFontOutline(font, outline);
        }
        fonts[key] = font; // a failure is remembered too: one log line, not one per label
        return font;
    }

  private:
    bool started = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
};

// A line rendered white, as 8-bit coverage.
struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
    uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : alpha[static_cast<size_t>(y) * width + x];
    }
};

Coverage renderCoverage(TTF_Font* font, const std::string& line) {
    Coverage coverage;
    if (line.empty()) {
        return coverage; // TTF returns no surface for an empty string
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        log("TTF_RenderUTF8_Blended: %s", SDL_GetError());
        return coverage;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) {
        log("SDL_ConvertSurfaceFormat: %s", SDL_GetError());
        return coverage;
    }
    coverage.width = argb->w;
    coverage.height = argb->h;
    coverage.alpha.resize(static_cast<size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            coverage.alpha[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(row[x] >> 24);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return coverage;
}

// Box of the pixels at least half covered; false when there are none.
bool inkBox(const Coverage& c, int& x0, int& y0, int& x1, int& y1) {
    x0 = y0 = 1 << 30;
    x1 = y1 = -1;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.at(x, y) >= 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 >= 0;
}

// Where the fill goes inside the outline's surface. SDL_ttf places them differently per string
// (anything from 0 to twice the outline), so it is measured: the outline's ink is the fill's ink
// grown by the outline width on every side, so the two ink boxes share a centre.
void fillOffset(const Coverage& fill, const Coverage& outline, int width, int& dx, int& dy) {
    dx = dy = width;
    int fx0, fy0, fx1, fy1, ox0, oy0, ox1, oy1;
    if (!inkBox(fill, fx0, fy0, fx1, fy1) || !inkBox(outline, ox0, oy0, ox1, oy1)) {
        return;
    }
    dx = std::clamp(static_cast<int>(std::lround(((ox0 - fx0) + (ox1 - fx1)) / 2.0)), 0, 2 * width);
    dy = std::clamp(static_cast<int>(std::lround(((oy0 - fy0) + (oy1 - fy1)) / 2.0)), 0, 2 * width);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            lines.emplace_back();
        } else if (ch == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += ch;
        }
    }
    return lines;
}

float contentScale() {
    float s = Director::getInstance()->getContentScaleFactor();
    return s > 0 ? s : 1;
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * contentScale())));
    if (FontCache::getInstance().get(fontFile, pixelSize, 0) == nullptr) {
        return nullptr;
    }
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->fontFile = fontFile;
    label->fontSize = fontSize;
    label->text = text;
    label->updateContent();
    label->autorelease();
    return label;
}

Label::~Label() {
    if (texture != nullptr) {
        texture->release();
    }
}

void Label::setString(const std::string& newText) {
    if (newText == text) {
        return;
    }
    text = newText;
    dirty = true;
    updateContent();
}

void Label::setTextColor(const Color4B& c) {
    if (c == textColor) {
        return;
    }
    textColor = c;
    dirty = true;
    updateContent();
}

void Label::enableOutline(const Color4B& c, int width) {
    width = std::max(0, width);
    if (c == outlineColor && width == outlineWidth) {
        return;
    }
    outlineColor = c;
    outlineWidth = width;
    dirty = true;
    updateContent();
}

void Label::setAlignment(TextHAlignment a) {
    if (a == alignment) {
        return;
    }
    alignment = a;
    dirty = true;
    updateContent();
}

void Label::updateContent() {
    if (!dirty) {
        return;
    }
    dirty = false;
    markChanged(); // a new text picture
    if (texture != nullptr) {
        texture->release();
        texture = nullptr;
    }
    const float scale = contentScale();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const int outline =
        outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
    TTF_Font* fillFont = FontCache::getInstance().get(fontFile, pixelSize, 0);
    TTF_Font* outlineFont =
        outline > 0 ? FontCache::getInstance().get(fontFile, pixelSize, outline) : nullptr;
    if (fillFont == nullptr) {
        setContentSize(Size());
        return;
    }

    struct Line {
        Coverage fill, outline;
        int dx = 0, dy = 0; // fill inside the outline
        int width = 0;
    };
    std::vector<Line> lines;
    int width = 0;
    for (const std::string& lineText : splitLines(text)) {
        Line line;
        line.fill = renderCoverage(fillFont, lineText);
        line.width = line.fill.width;
        if (outlineFont != nullptr && line.fill.width > 0) {
            line.outline = renderCoverage(outlineFont, lineText);
            fillOffset(line.fill, line.outline, outline, line.dx, line.dy);
            line.width = std::max(line.outline.width, line.fill.width + line.dx);
        }
        width = std::max(width, line.width);
        lines.push_back(std::move(line));
    }
    const int lineSkip = TTF_FontLineSkip(fillFont);
    const int lineHeight = TTF_FontHeight(fillFont) + 2 * outline;
    const int height = static_cast<int>(lines.size() - 1) * lineSkip + lineHeight;
    if (width <= 0) {
        // Nothing to draw; the box still has the lines' height so layouts do not jump.
        setContentSize(Size(0, static_cast<float>(height)) / scale);
        return;
    }

    // Straight-alpha composite of the fill over its outline, line by line.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    const float fillAlpha = textColor.a / 255.0f, outlineAlpha = outlineColor.a / 255.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int left = 0;
        if (alignment == TextHAlignment::CENTER) {
            left = (width - line.width) / 2;
        } else if (alignment == TextHAlignment::RIGHT) {
            left = width - line.width;
        }
        const int top = static_cast<int>(i) * lineSkip;
        const int fillX = outline > 0 ? line.dx : 0, fillY = outline > 0 ? line.dy : 0;
        for (int y = 0; y < lineHeight && top + y < height; ++y) {
            for (int x = 0; x < line.width; ++x) {
                const float f = line.fill.at(x - fillX, y - fillY) / 255.0f * fillAlpha;
                const float o = line.outline.at(x, y) / 255.0f * outlineAlpha;
                const float a = f + o * (1 - f);
                if (a <= 0) {
                    continue;
                }
                uint8_t* out = &rgba[(static_cast<size_t>(top + y) * width + left + x) * 4];
                auto mix = [&](uint8_t fc, uint8_t oc) {
                    return static_cast<uint8_t>(std::lround((f * fc + o * (1 - f) * oc) / a));
                };
                out[0] = mix(textColor.r, outlineColor.r);
                out[1] = mix(textColor.g, outlineColor.g);
                out[2] = mix(textColor.b, outlineColor.b);
                out[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        }
    }
    Image image;
    if (image.initWithRawRGBA(rgba.data(), width, height)) {
        texture = Texture::createWithImage(image);
        if (texture != nullptr) {
            texture->retain();
        }
    }
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)) / scale);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    updateContent();
    if (texture == nullptr) {
        return;
    }
    const Size& size = getContentSize();
    const Vec2 corners[4] = {transform.apply({0, 0}), transform.apply({size.width, 0}),
                             transform.apply({0, size.height}), transform.apply({size.width, size.height})};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    const Color3B& c = getColor();
    renderer.addQuad(texture, corners, uvs, Color4B(c.r, c.g, c.b, getOpacity()));
}

} // namespace eng
