#pragma once
// Textures by key: a file name for plain images, any name the game gives (for example "img.dat").

#include <string>
#include <utility>
#include <vector>

#include "engine/RefPtr.h"

namespace eng {

class Image;
class Texture;

class TextureCache {
  public:
    static TextureCache& getInstance();
    // Loads (once) and returns the texture of an image file found through FileUtils; none when the
    // file is missing or not an image (one log line).
    Texture* addImage(const std::string& fileName);
    // Registers a decoded image under a key, replacing any texture of that key; none for an empty image.
    Texture* addImage(const Image& image, const std::string& key);
    // The texture under key, or none.
    Texture* getTextureForKey(const std::string& key) const;
    // Lets go of the texture under key (holders elsewhere keep theirs); nothing when absent.
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

  private:
    std::vector<std::pair<std::string, RefPtr<Texture>>> textures;
};

} // namespace eng
