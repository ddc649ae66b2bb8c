#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextCache.h"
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
    // The file as the search paths find it now; the name itself when nothing matches (opening it
    // then fails with one log line).
    static std::string resolve(const std::string& file) {
        std::string path = FileUtils::getInstance().fullPathForFilename(file);
        return path.empty() ? file : path;
    }
    // None (one log line per font) when the file cannot be opened.
    TTF_Font* get(const std::string& path, int pixelSize, int outline) {
        if (!started) {
            if (TTF_Init() != 0) {
                log("TTF_Init: %s", SDL_GetError());
                return nullptr;
            }
            started = true;
        }
        auto key = std::make_tuple(path, pixelSize, outline);
        auto found = fonts.find(key);
        if (found != fonts.end()) {
            return found->second;
        }
        TTF_Font* font = nullptr;
        if (!FileUtils::getInstance().isFileExist(path)) {
            log("font '%s' not found", path.c_str());
        } else if (!FileUtils::isWithinLimit(path, FileUtils::MAX_FONT_BYTES)) {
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

// The fill's coverage times the text alpha, in the text colour (straight alpha).
void compositePlain(const Coverage& fill, const Color4B& textColor, int lineWidth, int rows, uint8_t* out,
                    size_t pitch) {
    for (int y = 0; y < rows && y < fill.height; ++y) {
        const uint8_t* coverage = &fill.alpha[static_cast<size_t>(y) * fill.width];
        uint8_t* row = out + y * pitch;
        for (int x = 0; x < lineWidth && x < fill.width; ++x) {
            const unsigned a = (coverage[x] * unsigned(textColor.a) + 127) / 255;
            if (a == 0) {
                continue;
            }
            uint8_t* p = row + x * 4;
            p[0] = textColor.r;
            p[1] = textColor.g;
            p[2] = textColor.b;
            p[3] = static_cast<uint8_t>(a);
        }
    }
}

// Straight-alpha composite of the fill (placed at dx, dy) over its outline.
void compositeOutlined(const Coverage& fill, const Coverage& outlined, int dx, int dy,
                       const Color4B& textColor, const Color4B& outlineColor, int lineWidth, int rows,
                       uint8_t* out, size_t pitch) {
    const float fillAlpha = textColor.a / 255.0f, outlineAlpha = outlineColor.a / 255.0f;
    // Rounding by adding a half: the values are never negative, and lround per channel and pixel
    // was most of the cost of a label.
    auto toByte = [](float v) { return static_cast<uint8_t>(std::min(255.0f, v + 0.5f)); };
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = out + y * pitch;
        for (int x = 0; x < lineWidth; ++x) {
            const float f = fill.at(x - dx, y - dy) * (fillAlpha / 255.0f);
            const float o = outlined.at(x, y) * (outlineAlpha / 255.0f);
            const float a = f + o * (1 - f);
            if (a <= 0) {
                continue;
            }
            const float fw = f / a, ow = o * (1 - f) / a;
            uint8_t* p = row + x * 4;
            p[0] = toByte(fw * textColor.r + ow * outlineColor.r);
            p[1] = toByte(fw * textColor.g + ow * outlineColor.g);
            p[2] = toByte(fw * textColor.b + ow * outlineColor.b);
            p[3] = toByte(a * 255);
        }
    }
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * contentScale())));
    // Resolved once: looking the file up through the search paths costs file system calls, and
    // labels are made by the dozen whenever a panel opens.
    std::string fontPath = FontCache::resolve(fontFile);
    if (FontCache::getInstance().get(fontPath, pixelSize, 0) == nullptr) {
        return nullptr;
    }
    return createInitialised(new Label(), &Label::initWithFont, text, fontFile, std::move(fontPath),
                             fontSize);
}

bool Label::initWithFont(const std::string& initialText, const std::string& file, std::string path,
                         float size) {
    if (!init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    fontFile = file;
    fontPath = std::move(path);
    fontSize = size;
    text = initialText;
    updateContent();
    return true;
}

Label::~Label() = default;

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

uint64_t Label::rasterisedCount = 0;

uint64_t Label::getRasterisedCount() {
    return rasterisedCount;
}

void Label::updateContent() {
    if (!dirty) {
        return;
    }
    dirty = false;
    markChanged(); // a new text picture
    texture.reset();
    const float scale = contentScale();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const int outline =
        outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
    const std::string key = cacheKey(pixelSize, outline);
    const TextCache::Text* known = TextCache::getInstance().find(key);
    TextCache::Text text;
    if (known != nullptr) {
        text = *known;
    } else if (!rasterise(pixelSize, outline, text)) {
        setContentSize(Size());
        return;
    } else {
        TextCache::getInstance().store(key, text);
    }
    texture = text.texture;
    setContentSize(Size(static_cast<float>(text.pixelsWide), static_cast<float>(text.pixelsHigh)) / scale);
}

std::string Label::cacheKey(int pixelSize, int outline) const {
    // Everything the picture depends on; the outline colour only where there is an outline.
    const Color4B outlined = outline > 0 ? outlineColor : Color4B(0, 0, 0, 0);
    const uint8_t style[] = {textColor.r, textColor.g, textColor.b,
                             textColor.a, outlined.r,  outlined.g,
                             outlined.b,  outlined.a,  static_cast<uint8_t>(alignment)};
    std::string key;
    key.reserve(fontPath.size() + text.size() + 32);
    key += fontPath;
    key += '\0';
    key += std::to_string(pixelSize);
    key += ',';
    key += std::to_string(outline);
    key += ',';
    key.append(reinterpret_cast<const char*>(style), sizeof style);
    key += text;
    return key;
}

bool Label::rasterise(int pixelSize, int outline, TextCache::Text& result) const {
    TTF_Font* fillFont = FontCache::getInstance().get(fontPath, pixelSize, 0);
    TTF_Font* outlineFont =
        outline > 0 ? FontCache::getInstance().get(fontPath, pixelSize, outline) : nullptr;
    if (fillFont == nullptr) {
        return false;
    }
    ++rasterisedCount;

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
    result = TextCache::Text{nullptr, std::max(width, 0), height};
    if (width <= 0) {
        // Nothing to draw; the box still has the lines' height so layouts do not jump.
        result.pixelsWide = 0;
        return true;
    }

    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int left = 0;
        if (alignment == TextHAlignment::CENTER) {
            left = (width - line.width) / 2;
        } else if (alignment == TextHAlignment::RIGHT) {
            left = width - line.width;
        }
        const int top = static_cast<int>(i) * lineSkip;
        const int rows = std::min(lineHeight, height - top);
        uint8_t* origin = &rgba[(static_cast<size_t>(top) * width + left) * 4];
        if (outline > 0) {
            compositeOutlined(line.fill, line.outline, line.dx, line.dy, textColor, outlineColor, line.width,
                              rows, origin, width * 4);
        } else {
            compositePlain(line.fill, textColor, line.width, rows, origin, width * 4);
        }
    }
    Image image;
    if (image.initWithRawRGBA(rgba.data(), width, height)) {
        result.texture.reset(Texture::createWithImage(image));
    }
    return true;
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
    renderer.addQuad(texture.get(), corners, uvs, Color4B(c.r, c.g, c.b, getOpacity()));
}

} // namespace eng
