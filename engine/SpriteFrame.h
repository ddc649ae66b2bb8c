#pragma once
// A named rectangle of a texture (a sprite-sheet frame), and the cache of frames by name that an
// XML sprite-sheet plist fills.

#include <map>
#include <set>
#include <string>

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Types.h"

namespace eng {

class Texture;

class SpriteFrame : public Ref {
  public:
    // rect is in texture pixels; rotated frames are stored turned 90 degrees clockwise in the sheet;
    // offset is the trimmed frame's centre offset from the original's centre; originalSize untrimmed
    // (an empty one means the rect's size). None for a null texture.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                               Size originalSize = {});
    ~SpriteFrame() override;
    Texture* getTexture() const { return texture.get(); }
    const Rect& getRect() const { return rect; }
    bool isRotated() const { return rotated; }
    Vec2 getOffset() const { return offset; }
    Size getOriginalSize() const { return originalSize; }

  private:
    SpriteFrame() = default;
    RefPtr<Texture> texture;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();
    // Reads an XML plist (format 2 or 3: frames with frame/offset/rotated/sourceSize, or
    // textureRect/spriteOffset/textureRotated/spriteSourceSize) and registers its frames on texture.
    // Returns false, registering nothing (one log line), for a missing or malformed file, any
    // malformed frame, a frame outside the texture or a null texture. Frames already registered
    // under a name of the sheet are replaced; the sheet's own texture name is not used.
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    // Same, from plist text already in memory.
    bool addSpriteFramesWithData(const std::string& plistText, Texture* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, or none.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The frame of that name for a sprite that needs it; none, with one log line per missing
    // name (a missing sheet would otherwise repeat the same line for every sprite made).
    SpriteFrame* findForSprite(const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return frames.size(); }

  private:
    bool addFrames(const std::string& text, Texture* texture, const std::string& source);
    std::map<std::string, RefPtr<SpriteFrame>> frames;
    std::set<std::string> reportedMissing; // names already logged as not found
};

} // namespace eng
