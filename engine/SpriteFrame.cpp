/*
 * Reads sprite sheet plists and keeps the resulting frames by name. Both addSpriteFrames functions
 * lead to addFrames(), where a PlistReader walks the XML and turns each entry into a ParsedFrame,
 * using Braces for the coordinate texts. Only when the whole sheet has been read are SpriteFrame
 * objects made and put into the cache. A parse failure travels up as false with a message in the
 * reader's error string, gaining context on the way, and is logged once in addFrames(). Sprites
 * then look frames up through findForSprite().
 */
#include "engine/SpriteFrame.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StringUtils.h"
#include "engine/Texture.h"

namespace eng {

// Gives null without a texture. The frame is autoreleased, so whoever wants to keep it must take a
// reference, as the cache does.
SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    if (texture == nullptr) {
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->texture.reset(texture);
    frame->rect = rect;
    frame->rotated = rotated;
    frame->offset = offset;
    // Both sides must be positive; otherwise the whole size is replaced, not just the bad side.
    frame->originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() = default;

namespace {

// Larger than any sheet; keeps every sum of coordinates exact in a float.
constexpr float MAX_COORDINATE = 1.0e6f;

// The strict reader of "{a,b}" and "{{x,y},{w,h}}": numbers may have spaces around them, nothing
// else may differ, and the whole text must be used.
class Braces {
  public:
    // Keeps a view, not a copy: the text must outlive the reader. Each successful step removes
    // what it read from the front of rest.
    explicit Braces(std::string_view text) : rest(text) {}

    // The && chain fixes the reading order and stops at the first mismatch. By then a may be
    // written and part of the text consumed, so a failed reader cannot be tried again.
    bool point(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    // For {{10,20},{30,40}} this takes the outer brace, the point 10,20, the comma, the point
    // 30,40 and the closing brace. out changes only on success.
    bool rect(Rect& out) {
        float x, y, w, h;
        if (!(expect('{') && point(x, y) && expect(',') && point(w, h) && expect('}'))) {
            return false;
        }
        out = Rect(x, y, w, h);
        return true;
    }
    // Callers must ask this after a successful read: "{1,2}x" passes point() and is caught only
    // here.
    bool atEnd() {
        skipSpaces();
        return rest.empty();
    }

  private:
    // Line breaks are not skipped; callers trim them off the ends, and inside the braces they make
    // the text invalid.
    void skipSpaces() {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
            rest.remove_prefix(1);
        }
    }
    bool expect(char c) {
        skipSpaces();
        if (rest.empty() || rest.front() != c) {
            return false;
        }
        rest.remove_prefix(1);
        return true;
    }
    bool number(float& out) {
        skipSpaces();
        // Only plain decimal numbers are coordinates (no "inf", "nan" or hex).
        size_t length = readDecimal(rest, out);
        // The limit itself is allowed: 1000000 passes, 1000001 does not. The sign is not judged
        // here, since offsets may be negative; checkInsideTexture() refuses negative origins.
        if (length == 0 || !std::isfinite(out) || std::fabs(out) > MAX_COORDINATE) {
            return false;
        }
        rest.remove_prefix(length);
        return true;
    }
    std::string_view rest;
};

// A name fit for one log line.
std::string printable(std::string_view text) {
    constexpr size_t MAX = 60;
    std::string out(text.substr(0, MAX));
    for (char& c : out) {
        // A line break in a name would split the log line. The cast matters where char is signed:
        // bytes from 0x80 up would be negative there and be replaced as well.
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    if (text.size() > MAX) {
        out += "...";
    }
    return out;
}

using DictEntries = std::vector<std::pair<std::string, pugi::xml_node>>;

// The text content of an element that holds only text.
bool textOf(pugi::xml_node node, std::string& out) {
    // Text and CDATA pieces are joined in order, and an empty element gives an empty string. On
    // false, out may hold the pieces before the offending child.
    out.clear();
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
            return false;
        }
        out += child.value();
    }
    return true;
}

// The result is a view into the caller's text and lives no longer than it. Text of nothing but
// blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n";
    size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(SPACE);
    return text.substr(first, last - first + 1);
}

// A <dict>: <key> elements each followed by one value element; keys unique.
bool readDict(pugi::xml_node dict, DictEntries& entries, std::string& error) {
    entries.clear();
    std::unordered_set<std::string> seen; // a sheet may hold thousands of frames
    // The loop alternates between two states: waiting for a key, and holding pendingKey until its
    // value element arrives.
    std::string pendingKey;
    bool haveKey = false;
    for (pugi::xml_node child : dict.children()) {
        // pugixml drops comments and blank text between elements by default, so indentation does
        // not end up here.
        if (child.type() != pugi::node_element) {
            error = "text inside a dict";
            return false;
        }
        if (!haveKey) {
            if (std::string_view(child.name()) != "key" || !textOf(child, pendingKey)) {
                error = format("a dict holds <%s> where a <key> belongs", printable(child.name()).c_str());
                return false;
            }
            haveKey = true;
            continue;
        }
        if (std::string_view(child.name()) == "key") {
            error = format("key \"%s\" has no value", printable(pendingKey).c_str());
            return false;
        }
        // The set takes its own copy of the key, so the move below may empty pendingKey.
        if (!seen.insert(pendingKey).second) {
            error = format("key \"%s\" appears twice", printable(pendingKey).c_str());
            return false;
        }
        entries.emplace_back(std::move(pendingKey), child);
        pendingKey.clear();
        haveKey = false;
    }
    // The loop ended while a key was still waiting for its value.
    if (haveKey) {
        error = format("key \"%s\" has no value", printable(pendingKey).c_str());
        return false;
    }
    return true;
}

// A linear search, meant for the short dicts; the long frames dict is walked instead of searched.
// An absent key gives a null node, which tests as false.
pugi::xml_node findValue(const DictEntries& entries, std::string_view key) {
    for (const auto& entry : entries) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    return {};
}

// One sheet entry in sheet pixels, held as plain values so that a sheet refused halfway leaves no
// frames behind.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// The key names of one plist format.
struct FrameKeys {
    const char* rect;
    const char* offset;
    const char* rotated;
    const char* sourceSize;
};
constexpr FrameKeys FORMAT2_KEYS{"frame", "offset", "rotated", "sourceSize"};
constexpr FrameKeys FORMAT3_KEYS{"textureRect", "spriteOffset", "textureRotated", "spriteSourceSize"};

// Reads one sheet. Its methods return false on failure with the reason in error; success leaves
// error untouched, and readFormat() relies on that.
class PlistReader {
  public:
    PlistReader(Texture* texture_) : texture(texture_) {}

    bool read(const std::string& text, std::vector<ParsedFrame>& frames) {
        // Owns the nodes that the entry lists below refer to. They are valid only inside this
        // function, which is why ParsedFrame stores copies.
        pugi::xml_document document;
        pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
        if (!parsed) {
            error = format("not XML (%s at byte %td)", parsed.description(), parsed.offset);
            return false;
        }
        pugi::xml_node plist = document.document_element();
        if (std::string_view(plist.name()) != "plist") {
            error = "the root element is not <plist>";
            return false;
        }
        pugi::xml_node top;
        for (pugi::xml_node child : plist.children()) {
            // top is already set when a second child arrives, so two dicts fail here; a plist with
            // no child is caught after the loop.
            if (child.type() != pugi::node_element || top || std::string_view(child.name()) != "dict") {
                error = "<plist> must hold exactly one <dict>";
                return false;
            }
            top = child;
        }
        DictEntries topEntries;
        if (!top || !readDict(top, topEntries, error)) {
            if (!top) {
                error = "<plist> must hold exactly one <dict>";
            }
            return false;
        }
        const FrameKeys* keys = nullptr;
        // Missing metadata arrives as a null node and is accepted, leaving keys null.
        if (!readFormat(findValue(topEntries, "metadata"), keys)) {
            return false;
        }
        pugi::xml_node framesDict = findValue(topEntries, "frames");
        if (!framesDict || std::string_view(framesDict.name()) != "dict") {
            error = "no \"frames\" dict";
            return false;
        }
        DictEntries frameEntries;
        if (!readDict(framesDict, frameEntries, error)) {
            error = "frames: " + error;
            return false;
        }
        // If a later frame fails, the list holds the frames before it, so the caller must not use
        // it after false.
        frames.clear();
        frames.reserve(frameEntries.size());
        for (const auto& [name, node] : frameEntries) {
            ParsedFrame frame;
            frame.name = name;
            if (!readFrame(node, keys, frame)) {
                // Wraps the reason left by readFrame(), giving for example: frame "a.png": no
                // "textureRect".
                error = format("frame \"%s\": %s", printable(name).c_str(), error.c_str());
                return false;
            }
            frames.push_back(std::move(frame));
        }
        return true;
    }

    std::string error;

  private:
    // The optional metadata's format number picks the key names; without one each frame shows
    // which names it uses.
    bool readFormat(pugi::xml_node metadata, const FrameKeys*& keys) {
        keys = nullptr;
        if (!metadata) {
            return true;
        }
        DictEntries entries;
        if (std::string_view(metadata.name()) != "dict" || !readDict(metadata, entries, error)) {
            // When the element is no dict, readDict() did not run and error is still empty, so a
            // reason is supplied here.
            error = "metadata: " + (error.empty() ? std::string("not a dict") : error);
            return false;
        }
        pugi::xml_node formatNode = findValue(entries, "format");
        if (!formatNode) {
            return true;
        }
        std::string text;
        int number = 0;
        if (std::string_view(formatNode.name()) == "integer" && textOf(formatNode, text)) {
            std::string_view digits = trimmed(text);
            auto [next, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            // The whole text must be one integer: "2.5" stops at the dot and an overflowing number
            // reports a failure. Both become -1, which the branch below rejects as unsupported.
            if (failure != std::errc() || next != digits.data() + digits.size() || digits.empty()) {
                number = -1;
            }
        } else {
            number = -1;
        }
        if (number == 2) {
            keys = &FORMAT2_KEYS;
        } else if (number == 3) {
            keys = &FORMAT3_KEYS;
        } else {
            error = "metadata: unsupported format (2 and 3 are read)";
            return false;
        }
        return true;
    }

    bool readString(pugi::xml_node node, const char* key, std::string& out) {
        if (std::string_view(node.name()) != "string" || !textOf(node, out)) {
            error = format("\"%s\" is not a <string>", key);
            return false;
        }
        return true;
    }

    bool readFrame(pugi::xml_node node, const FrameKeys* formatKeys, ParsedFrame& frame) {
        DictEntries entries;
        if (std::string_view(node.name()) != "dict") {
            error = "not a dict";
            return false;
        }
        if (!readDict(node, entries, error)) {
            return false;
        }
        const FrameKeys* keys = formatKeys;
        if (keys == nullptr) {
            // Decided for each frame by itself: a "frame" entry selects the format 2 names. With
            // neither rectangle present the format 3 names are assumed, so the error then names
            // "textureRect".
            keys = findValue(entries, FORMAT2_KEYS.rect) ? &FORMAT2_KEYS : &FORMAT3_KEYS;
        }
        pugi::xml_node rectNode = findValue(entries, keys->rect);
        if (!rectNode) {
            error = format("no \"%s\"", keys->rect);
            return false;
        }
        std::string text;
        if (!readString(rectNode, keys->rect, text)) {
            return false;
        }
        Braces rectReader{trimmed(text)};
        if (!rectReader.rect(frame.rect) || !rectReader.atEnd()) {
            error = format("\"%s\" is not {{x,y},{w,h}}: \"%s\"", keys->rect, printable(text).c_str());
            return false;
        }
        if (pugi::xml_node rotatedNode = findValue(entries, keys->rotated)) {
            // The value is the element's own name, as in <true/>, and it must have no content.
            // Without the entry the frame stays unrotated.
            std::string_view value = rotatedNode.name();
            if ((value != "true" && value != "false") || rotatedNode.first_child()) {
                error = format("\"%s\" is not <true/> or <false/>", keys->rotated);
                return false;
            }
            frame.rotated = value == "true";
        }
        if (pugi::xml_node offsetNode = findValue(entries, keys->offset)) {
            if (!readString(offsetNode, keys->offset, text)) {
                return false;
            }
            Braces reader{trimmed(text)};
            // Negative offsets are valid, as the trimmed part may lie left of or below the
            // original's centre.
            if (!reader.point(frame.offset.x, frame.offset.y) || !reader.atEnd()) {
                error = format("\"%s\" is not {x,y}: \"%s\"", keys->offset, printable(text).c_str());
                return false;
            }
        }
        // Set first as the default for a sheet without source sizes; a given size overwrites it
        // and must be positive, so {0,40} is refused.
        frame.originalSize = frame.rect.size;
        if (pugi::xml_node sizeNode = findValue(entries, keys->sourceSize)) {
            if (!readString(sizeNode, keys->sourceSize, text)) {
                return false;
            }
            Braces reader{trimmed(text)};
            if (!reader.point(frame.originalSize.width, frame.originalSize.height) || !reader.atEnd() ||
                !(frame.originalSize.width > 0 && frame.originalSize.height > 0)) {
                error = format("\"%s\" is not a positive {w,h}: \"%s\"", keys->sourceSize,
                               printable(text).c_str());
                return false;
            }
        }
        return checkInsideTexture(frame);
    }

    // A rotated frame occupies its height across and its width down in the sheet.
    bool checkInsideTexture(const ParsedFrame& frame) {
        const Rect& r = frame.rect;
        // A 30 x 40 frame at (10,20) stored rotated covers x 10 to 50 and y 20 to 50. A texture 48
        // wide refuses it, although unrotated it would reach only x = 40.
        float across = frame.rotated ? r.size.height : r.size.width;
        float down = frame.rotated ? r.size.width : r.size.height;
        float wide = static_cast<float>(texture->getPixelsWide());
        float high = static_cast<float>(texture->getPixelsHigh());
        // Touching the far edge is allowed: a frame ending at x = 64 fits a texture 64 wide.
        if (!(r.size.width > 0 && r.size.height > 0) || r.origin.x < 0 || r.origin.y < 0 ||
            r.origin.x + across > wide || r.origin.y + down > high) {
            error = format("{{%g,%g},{%g,%g}}%s lies outside the %d x %d texture or is empty", r.origin.x,
                           r.origin.y, r.size.width, r.size.height, frame.rotated ? " rotated" : "",
                           texture->getPixelsWide(), texture->getPixelsHigh());
            return false;
        }
        return true;
    }

    // Borrowed, and asked only for its size. Not null, because both addSpriteFrames functions
    // refuse a null texture before a reader is made.
    Texture* texture;
};

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    // Never destroyed: frames retain textures, whose renderer handles must not be freed at exit.
    static auto* cache = new SpriteFrameCache;
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    if (texture == nullptr) {
        log("SpriteFrameCache: %s: no texture; no frames registered", plist.c_str());
        return false;
    }
    std::string text = FileUtils::getInstance().getStringFromFile(plist, FileUtils::MAX_SHEET_BYTES);
    // A missing file and an empty one look the same here, hence the shared message.
    if (text.empty()) {
        log("SpriteFrameCache: %s is missing or empty; no frames registered", plist.c_str());
        return false;
    }
    return addFrames(text, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& plistText, Texture* texture) {
    if (texture == nullptr) {
        log("SpriteFrameCache: plist data: no texture; no frames registered");
        return false;
    }
    return addFrames(plistText, texture, "plist data");
}

bool SpriteFrameCache::addFrames(const std::string& text, Texture* texture, const std::string& source) {
    // The sheet comes from our own packer: a bad entry means a damaged file or a packer fault, and
    // registering the rest would leave sprites missing far from the cause. So all or nothing,
    // reported once here.
    PlistReader reader(texture);
    std::vector<ParsedFrame> parsed;
    if (!reader.read(text, parsed)) {
        log("SpriteFrameCache: %s: %s; no frames registered", source.c_str(), reader.error.c_str());
        return false;
    }
    // Nothing can be refused from here on: the texture is not null, so create() gives a frame for
    // every entry.
    for (const ParsedFrame& frame : parsed) {
        addSpriteFrame(
            SpriteFrame::create(texture, frame.rect, frame.rotated, frame.offset, frame.originalSize),
            frame.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    // A known name gets the new frame, so loading a sheet again replaces its entries. Sprites
    // already showing the old frame hold their own reference and keep it until they are set anew.
    frames.insert_or_assign(name, RefPtr<SpriteFrame>(frame));
}

// The quiet lookup: null for an unknown name, without a log line. The cache keeps its reference,
// so the pointer is only borrowed.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames.find(name);
    return found != frames.end() ? found->second.get() : nullptr;
}

SpriteFrame* SpriteFrameCache::findForSprite(const std::string& name) {
    SpriteFrame* frame = getSpriteFrameByName(name);
    // The name is noted only when the lookup failed, and logged only the first time, so code
    // asking again every frame does not flood the log. A frame registered later is still found.
    if (frame == nullptr && reportedMissing.insert(name).second) {
        log("sprite frame '%s' not found", name.c_str());
    }
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = frames.find(name);
    if (found != frames.end()) {
        frames.erase(found);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Released once the cache is empty, in case a last release reaches back into it.
    std::map<std::string, RefPtr<SpriteFrame>> old;
    // old is destroyed at the end of the function, when frames is already empty and may be used
    // again.
    old.swap(frames);
}

} // namespace eng
