// Feeds arbitrary bytes to the sprite-sheet plist reader. Besides not crashing, the reader keeps
// its all-or-nothing promise: a refused sheet registers nothing, an accepted one registers only
// frames that lie inside the texture.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {

// Small enough that the seeds' frames reach its edges, so the bounds checks are exercised.
constexpr int kSheetSide = 256;

eng::Texture* sheetTexture() {
    static eng::Texture* texture = [] {
        std::string pixels(static_cast<size_t>(kSheetSide) * kSheetSide * 4, '\x7f');
        eng::Image* image = eng::Image::create();
        image->initWithRawRGBA(reinterpret_cast<const uint8_t*>(pixels.data()), kSheetSide, kSheetSide);
        eng::Texture* made = eng::Texture::createWithImage(*image);
        made->retain();
        eng::AutoreleasePool::getInstance().clear();
        return made;
    }();
    return texture;
}

void check(bool condition, const char* what) {
    if (!condition) {
        eng::LogCapture::setQuiet(false);
        eng::log("plist fuzzer: broken promise: %s", what);
        std::abort();
    }
}

std::string textOf(pugi::xml_node node) {
    std::string whole;
    for (pugi::xml_node part : node.children()) {
        whole += part.value();
    }
    return whole;
}

// The frame names of an accepted sheet, read independently of the reader: the <key>s of the dict
// that follows the top-level key "frames".
std::vector<std::string> frameNames(const std::string& text) {
    pugi::xml_document document;
    check(static_cast<bool>(document.load_buffer(text.data(), text.size())), "an accepted sheet is not XML");
    std::vector<std::string> names;
    pugi::xml_node top = document.document_element().child("dict");
    for (pugi::xml_node key = top.child("key"); key; key = key.next_sibling("key")) {
        if (textOf(key) != "frames") {
            continue;
        }
        for (pugi::xml_node name = key.next_sibling().child("key"); name; name = name.next_sibling("key")) {
            names.push_back(textOf(name));
        }
    }
    return names;
}

void checkAcceptedSheet(const std::string& text, const eng::SpriteFrameCache& cache) {
    std::vector<std::string> names = frameNames(text);
    check(cache.size() == names.size(), "an accepted sheet registered another number of frames");
    for (const std::string& name : names) {
        const eng::SpriteFrame* frame = cache.getSpriteFrameByName(name);
        check(frame != nullptr, "a frame of an accepted sheet is missing");
        const eng::Rect& r = frame->getRect();
        float across = frame->isRotated() ? r.size.height : r.size.width;
        float down = frame->isRotated() ? r.size.width : r.size.height;
        check(r.size.width > 0 && r.size.height > 0, "an empty frame was accepted");
        check(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + across <= kSheetSide &&
                  r.origin.y + down <= kSheetSide,
              "a frame outside the texture was accepted");
        check(frame->getOriginalSize().width > 0 && frame->getOriginalSize().height > 0,
              "a frame without a positive original size was accepted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::LogCapture::setQuiet(true);
    eng::Texture* texture = sheetTexture();
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool accepted = cache.addSpriteFramesWithData(text, texture);
    if (!accepted) {
        check(cache.size() == 0, "a refused sheet registered frames");
    } else {
        checkAcceptedSheet(text, cache);
    }
    cache.removeSpriteFrames();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
