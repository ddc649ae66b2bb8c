#include "engine/SdlRenderer.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace eng {

namespace {

// The backend whose textures the handles are (one at a time).
RendererBackend* activeBackend = nullptr;

void destroyHandle(void* handle) {
    if (activeBackend != nullptr && activeBackend->getTurnedCopies() != nullptr) {
        activeBackend->getTurnedCopies()->forget(static_cast<SDL_Texture*>(handle));
    }
    SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

// User data of the SDL textures whose every texel is opaque.
char opaqueTexels;

// One axis of a scaled copy cut down to the pixels 0..limit: a partly visible first texel, the
// whole texels, a partly visible last texel, each drawn over the pixels it covers, so no texel
// lands more than half a pixel from where the whole copy would put it.
struct AxisPiece {
    int srcStart, srcLength;
    float dstStart, dstLength;
};
int cropAxis(int srcStart, int srcLength, float dstStart, float dstLength, int limit, AxisPiece pieces[3]) {
    const float scale = dstLength / static_cast<float>(srcLength);
    const float low = std::max(dstStart, 0.0f),
                high = std::min(dstStart + dstLength, static_cast<float>(limit));
    if (!(high > low)) {
        return 0;
    }
    const int first = std::clamp(static_cast<int>(std::floor((low - dstStart) / scale)), 0, srcLength - 1);
    const int last = std::clamp(static_cast<int>(std::ceil((high - dstStart) / scale)), first + 1, srcLength);
    // Where texel t starts on the target, in whole pixels within the visible part.
    auto edge = [&](int t) { return std::clamp(std::round(dstStart + t * scale), low, high); };
    int count = 0;
    auto add = [&](int from, int to) {
        const float start = edge(from), end = edge(to);
        if (to > from && end > start) {
            pieces[count++] = AxisPiece{srcStart + from, to - from, start, end - start};
        }
    };
    const int whole0 = first + (edge(first) > dstStart + first * scale ? 1 : 0);
    const int whole1 = last - (dstStart + last * scale > high ? 1 : 0);
    if (whole1 <= whole0) {
        add(first, last);
        return count;
    }
    add(first, whole0);
    add(whole0, whole1);
    add(whole1, last);
    return count;
}

} // namespace

void logSdlError(const char* call) {
    // A failing call inside the frame loop would otherwise flood the log every frame.
    static std::set<std::string> reported;
    std::string line = std::string(call) + ": " + SDL_GetError();
    if (reported.insert(line).second) {
        log("%s", line.c_str());
    }
}

RendererBackend::RendererBackend(SDL_Renderer* sdlRenderer, SDL_Texture* screen, int pixelsWide,
                                 int pixelsHigh)
    : renderer(sdlRenderer), screenTarget(screen), screenWide(pixelsWide), screenHigh(pixelsHigh),
      targetWide(pixelsWide), targetHigh(pixelsHigh) {
    // Handles made by an earlier renderer are meaningless to this one.
    Texture::releaseAllBackendHandles();
    Texture::setBackendDeleter(destroyHandle);
    SDL_RendererInfo info;
    copies = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (copies) {
        turned = std::make_unique<TurnedCopyCache>(renderer);
    }
    activeBackend = this;
    if (SDL_SetRenderTarget(renderer, screenTarget) != 0) {
        logSdlError("SDL_SetRenderTarget");
    }
}

RendererBackend::~RendererBackend() {
    if (boundTarget != nullptr) {
        SDL_SetRenderTarget(renderer, screenTarget);
        boundTarget->release();
        boundTarget = nullptr;
    }
    turned.reset(); // its pictures belong to the renderer, which outlives this
    Texture::releaseAllBackendHandles();
    if (activeBackend == this) {
        activeBackend = nullptr;
    }
}

void RendererBackend::clear(const Color4B& color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    if (SDL_RenderClear(renderer) != 0) {
        logSdlError("SDL_RenderClear");
    }
}

SDL_Texture* RendererBackend::textureFor(Texture* texture) {
    if (void* handle = texture->getBackendHandle()) {
        return static_cast<SDL_Texture*>(handle);
    }
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    // ARGB8888 is the surface format of the headless screen: the software renderer then copies
    // without a per-pixel format conversion.
    SDL_Texture* sdlTexture = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_ARGB8888,
        texture->isRenderTarget() ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, w, h);
    if (sdlTexture == nullptr) {
        logSdlError("SDL_CreateTexture");
        return nullptr;
    }
    // Targets default to NONE; every texture of ours has straight alpha.
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    if (!texture->isRenderTarget()) {
        const std::vector<uint8_t>& rgba = texture->getRGBA();
        if (rgba.size() < static_cast<size_t>(w) * h * 4) {
            SDL_DestroyTexture(sdlTexture);
            return nullptr;
        }
        uploadScratch.resize(rgba.size());
        // RGBA bytes to ARGB8888 words (B, G, R, A in memory on little and big endian alike).
        uint32_t* out = reinterpret_cast<uint32_t*>(uploadScratch.data());
        uint8_t minAlpha = 255;
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
            const uint8_t* p = &rgba[i * 4];
            out[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            minAlpha = std::min(minAlpha, p[3]);
        }
        if (SDL_UpdateTexture(sdlTexture, nullptr, uploadScratch.data(), w * 4) != 0) {
            logSdlError("SDL_UpdateTexture");
        }
        if (minAlpha == 255) {
            SDL_SetTextureUserData(sdlTexture, &opaqueTexels);
        }
    }
    texture->setBackendHandle(sdlTexture);
    return sdlTexture;
}

void RendererBackend::drawTriangles(Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    // Blending an opaque source gives the source itself; the software renderer's slow per-pixel
    // blending (and, untextured, its temporary surface per triangle) is then avoidable.
    bool opaque = true;
    for (int i = 0; i < vertexCount && opaque; ++i) {
        opaque = vertices[i].color.a == 255;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture != nullptr) {
        sdlTexture = textureFor(texture);
        if (sdlTexture == nullptr) {
            return;
        }
        // The software renderer turns rectangles into copies and leaves the vertex colour in the
        // texture's modulation: reset it, the vertex colours carry the tint.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
        opaque = opaque && SDL_GetTextureUserData(sdlTexture) == &opaqueTexels;
        SDL_SetTextureBlendMode(sdlTexture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    if (SDL_RenderGeometry(renderer, sdlTexture, vertices, vertexCount, indices, indexCount) != 0) {
        logSdlError("SDL_RenderGeometry");
    }
}

void RendererBackend::drawCopy(Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                               bool mirrored, const SDL_Color& colour) {
    if (src.w <= 0 || src.h <= 0 || !(dst.w > 0) || !(dst.h > 0)) {
        return;
    }
    SDL_Texture* sdlTexture = textureFor(texture);
    if (sdlTexture == nullptr) {
        return;
    }
    const bool turning = angle != 0 || mirrored;
    // A render target's content changes under the same texture: never kept turned.
    if (turning && turned && !texture->isRenderTarget()) {
        const TurnedCopyCache::Key key{
            sdlTexture, src,     static_cast<int>(dst.w), static_cast<int>(dst.h), angle, mirrored, colour.r,
            colour.g,   colour.b};
        if (turned->draw(key, static_cast<int>(dst.x), static_cast<int>(dst.y), colour.a,
                         clipped ? &clip : nullptr)) {
            return;
        }
    }
    const bool scaled = static_cast<float>(src.w) != dst.w || static_cast<float>(src.h) != dst.h;
    if (!turning && scaled &&
        (dst.x < 0 || dst.y < 0 || dst.x + dst.w > static_cast<float>(targetWide) ||
         dst.y + dst.h > static_cast<float>(targetHigh))) {
        // SDL's software renderer scales a copy reaching past the target into a temporary surface
        // of the whole copy first (a stretched background: megabytes a frame). Only the parts on
        // the target are asked for.
        AxisPiece across[3], down[3];
        const int columns = cropAxis(src.x, src.w, dst.x, dst.w, targetWide, across);
        const int rows = cropAxis(src.y, src.h, dst.y, dst.h, targetHigh, down);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const AxisPiece& a = across[column];
                const AxisPiece& d = down[row];
                drawCopy(texture, SDL_Rect{a.srcStart, d.srcStart, a.srcLength, d.srcLength},
                         SDL_FRect{a.dstStart, d.dstStart, a.dstLength, d.dstLength}, 0, false, colour);
            }
        }
        return;
    }
    SDL_SetTextureColorMod(sdlTexture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(sdlTexture, colour.a);
    // An opaque upright copy is a plain blit without blending. A turned one always blends: its
    // corners are transparent, and without blending SDL masks them with extra turned surfaces.
    const bool opaque = !turning && colour.a == 255 && SDL_GetTextureUserData(sdlTexture) == &opaqueTexels;
    SDL_SetTextureBlendMode(sdlTexture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int result = turning ? SDL_RenderCopyExF(renderer, sdlTexture, &src, &dst, angle, nullptr,
                                                   mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE)
                               : SDL_RenderCopyF(renderer, sdlTexture, &src, &dst);
    if (result != 0) {
        logSdlError(turning ? "SDL_RenderCopyExF" : "SDL_RenderCopyF");
    }
}

void RendererBackend::fillRects(const SDL_Rect* rects, int count, const SDL_Color& colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_SetRenderDrawBlendMode(renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (SDL_RenderFillRects(renderer, rects, count) != 0) {
        logSdlError("SDL_RenderFillRects");
    }
}

void RendererBackend::fillRectReplacing(const SDL_Rect& rect, const SDL_Color& colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (SDL_RenderFillRect(renderer, &rect) != 0) {
        logSdlError("SDL_RenderFillRect");
    }
}

void RendererBackend::submit() {
    if (SDL_RenderFlush(renderer) != 0) {
        logSdlError("SDL_RenderFlush");
    }
}

void RendererBackend::setClip(const SDL_Rect* rect) {
    clipped = rect != nullptr;
    clip = rect != nullptr ? *rect : SDL_Rect{};
    if (SDL_RenderSetClipRect(renderer, rect) != 0) {
        logSdlError("SDL_RenderSetClipRect");
    }
}

bool RendererBackend::bindTarget(Texture* target) {
    SDL_Texture* sdlTarget = screenTarget;
    if (target != nullptr) {
        if (!target->isRenderTarget()) {
            return false;
        }
        sdlTarget = textureFor(target);
        if (sdlTarget == nullptr) {
            return false;
        }
    }
    bool bound = SDL_SetRenderTarget(renderer, sdlTarget) == 0;
    clipped = false; // binding resets the clip
    if (!bound) {
        logSdlError("SDL_SetRenderTarget");
        SDL_SetRenderTarget(renderer, screenTarget);
        target = nullptr;
    }
    if (target != nullptr) {
        target->retain();
    }
    if (boundTarget != nullptr) {
        boundTarget->release();
    }
    boundTarget = target;
    targetWide = target ? target->getPixelsWide() : screenWide;
    targetHigh = target ? target->getPixelsHigh() : screenHigh;
    return bound;
}

bool RendererBackend::readScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (boundTarget != nullptr) {
        return false; // only between frames, with the screen bound
    }
    width = screenWide;
    height = screenHigh;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        logSdlError("SDL_RenderReadPixels");
        return false;
    }
    return true;
}

} // namespace eng
