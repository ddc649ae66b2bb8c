// veltrane_sheetpack --root DIR --png SHEET.png --plist SHEET.plist --texture NAME FRAME...
// Reads DIR/FRAME for every frame name, packs them on one sheet and writes the sheet and its plist.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SheetPlist.h"
#include "ShelfPacker.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Pixels kept between neighbouring frames and along each sheet edge. A 60 px wide frame therefore
// needs a sheet at least 64 px wide.
constexpr int PADDING = 2;
constexpr int MAX_SIDE = 2048; // the largest texture older phone GPUs accept

// Returns null once the reason has been printed, so the caller only has to stop. The decoded
// surface is freed on return, and the converted copy belongs to the caller.
SurfacePtr loadRgba(const std::string& path) {
    SurfacePtr raw(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!raw) {
        std::fprintf(stderr, "veltrane_sheetpack: IMG_Load %s: %s\n", path.c_str(), IMG_GetError());
        return SurfacePtr(nullptr, SDL_FreeSurface);
    }
    // Source images can arrive in different pixel layouts, palettes included. Converting each to
    // the sheet's own format lets the later blit copy pixels and alpha without another conversion.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) {
        std::fprintf(stderr, "veltrane_sheetpack: SDL_ConvertSurfaceFormat %s: %s\n", path.c_str(),
                     SDL_GetError());
    }
    return rgba;
}

} // namespace

// Nothing is written until every frame has been loaded, placed and copied, so an error in those
// steps leaves existing output files alone. Exit code 2 means a bad command line, 1 a failure
// while doing the work.
int main(int argc, char** argv) {
    std::string root, pngPath, plistPath, texture = "img.png";
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and advances i, so the loop does not read it again
        // as a frame name. The next word is taken whatever it looks like, even one starting with a
        // dash. At the end of argv it returns false and leaves the target unchanged.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--root") {
            ok = value(root);
        } else if (arg == "--png") {
            ok = value(pngPath);
        } else if (arg == "--plist") {
            ok = value(plistPath);
        } else if (arg == "--texture") {
            ok = value(texture);
        } else if (!arg.empty() && arg[0] == '-') {
            ok = false;
        } else {
            names.push_back(arg);
        }
        if (!ok) {
            std::fprintf(stderr, "veltrane_sheetpack: bad argument '%s'\n", arg.c_str());
            return 2;
        }
    }
    if (root.empty() || pngPath.empty() || plistPath.empty() || names.empty()) {
        std::fprintf(stderr, "usage: veltrane_sheetpack --root DIR --png SHEET.png --plist SHEET.plist "
                             "[--texture NAME] FRAME...\n");
        return 2;
    }

    // Each name becomes a key in the plist dictionary, where a repeated key would be ambiguous.
    // Names are compared as plain text, so two spellings of one path count as different frames.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j]) {
                std::fprintf(stderr, "veltrane_sheetpack: frame %s is listed twice\n", names[i].c_str());
                return 2;
            }
        }
    }

    // names, images and sizes share one index, and the packer returns its rects in input order.
    // That index is what ties a picture to its place and name below, so do not reorder one list
    // alone.
    std::vector<SurfacePtr> images;
    std::vector<tools::PackRect> sizes;
    for (const std::string& name : names) {
        SurfacePtr image = loadRgba(root + "/" + name);
        if (!image) {
            return 1;
        }
        sizes.push_back(tools::PackRect{0, 0, image->w, image->h});
        images.push_back(std::move(image));
    }

    std::string error;
    const std::optional<tools::PackResult> packed = tools::packSmallest(sizes, MAX_SIDE, PADDING, error);
    if (!packed) {
        std::fprintf(stderr, "veltrane_sheetpack: %s\n", error.c_str());
        return 1;
    }

    SurfacePtr sheet(
        SDL_CreateRGBSurfaceWithFormat(0, packed->width, packed->height, 32, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!sheet) {
        std::fprintf(stderr, "veltrane_sheetpack: SDL_CreateRGBSurfaceWithFormat: %s\n", SDL_GetError());
        return 1;
    }
    // Zero is fully transparent in this format, so the gaps between frames stay clear.
    SDL_FillRect(sheet.get(), nullptr, 0);
    std::vector<tools::SheetFrame> frames;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const tools::PackRect& r = packed->rects[i];
        // The blit takes only the position from dst and may write the clipped area back into it.
        // The plist entry is therefore built from r.
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        // Copy the pixels as they are: blending onto the cleared sheet would darken soft edges.
        SDL_SetSurfaceBlendMode(images[i].get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitSurface(images[i].get(), nullptr, sheet.get(), &dst) != 0) {
            std::fprintf(stderr, "veltrane_sheetpack: SDL_BlitSurface %s: %s\n", names[i].c_str(),
                         SDL_GetError());
            return 1;
        }
        frames.push_back(tools::SheetFrame{names[i], r});
    }
    if (IMG_SavePNG(sheet.get(), pngPath.c_str()) != 0) {
        std::fprintf(stderr, "veltrane_sheetpack: IMG_SavePNG %s: %s\n", pngPath.c_str(), IMG_GetError());
        return 1;
    }
    std::ofstream plist(plistPath, std::ios::trunc);
    plist << tools::writeSheetPlist(frames, texture, packed->width, packed->height);
    // A failed open leaves the stream in a failed state and the insertion then does nothing, so
    // this one test also covers a path that cannot be opened. The PNG is already on disk by now.
    if (!plist) {
        std::fprintf(stderr, "veltrane_sheetpack: cannot write %s\n", plistPath.c_str());
        return 1;
    }
    std::printf("veltrane_sheetpack: %zu frames on a %d x %d sheet\n", frames.size(), packed->width,
                packed->height);
    return 0;
}
