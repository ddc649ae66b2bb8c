#include "engine/Backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/GamepadPointer.h"
#include "engine/Image.h"
#include "engine/Letterbox.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef VELTRANE_HEADLESS_RENDERER
#define VELTRANE_HEADLESS_RENDERER "auto"
#endif

namespace eng {

namespace {

HeadlessRenderer parseHeadlessRenderer(const char* word) {
    if (word != nullptr && std::strcmp(word, "software") == 0) {
        return HeadlessRenderer::SOFTWARE;
    }
    if (word != nullptr && std::strcmp(word, "gles") == 0) {
        return HeadlessRenderer::GLES;
    }
    return HeadlessRenderer::AUTO;
}

// What both backends share: an SDL renderer drawing into the screen target, hooked into the
// director's renderer while it lives.
class SdlBackend : public Backend {
  public:
    ~SdlBackend() override { uninstall(); }

    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        return rendererBackend && rendererBackend->readScreen(rgba, width, height);
    }

    std::string getRendererName() const override {
        SDL_RendererInfo info;
        if (sdlRenderer == nullptr || SDL_GetRendererInfo(sdlRenderer, &info) != 0 || info.name == nullptr) {
            return "none";
        }
        return info.name;
    }

  protected:
    bool install(SDL_Renderer* renderer, SDL_Texture* screenTarget, int wide, int high, const Size& points,
                 std::string& error) {
        sdlRenderer = renderer;
        pixelsWide = wide;
        pixelsHigh = high;
        if (SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND) != 0) {
            error = std::string("SDL_SetRenderDrawBlendMode: ") + SDL_GetError();
            return false;
        }
        rendererBackend = std::make_unique<RendererBackend>(sdlRenderer, screenTarget, wide, high);
        Director* director = Director::getInstance();
        director->setScreen(points, static_cast<float>(wide) / points.width);
        director->getRenderer().setBackend(rendererBackend.get());
        rendererBackend->clear(Color4B(0, 0, 0, 255));
        director->markSceneChanged(); // a new screen holds no picture yet
        return true;
    }

    // Order matters: the director lets go of the backend, the backend drops every SDL texture,
    // and only then may the SDL renderer go (it frees its textures itself).
    void uninstall() {
        if (rendererBackend) {
            Renderer& renderer = Director::getInstance()->getRenderer();
            if (renderer.getBackend() == rendererBackend.get()) {
                renderer.setBackend(nullptr);
            }
            rendererBackend.reset();
        }
        destroyScreenTarget();
        if (sdlRenderer != nullptr && ownsRenderer) {
            SDL_DestroyRenderer(sdlRenderer);
        }
        sdlRenderer = nullptr;
    }
    virtual void destroyScreenTarget() {}

    SDL_Renderer* sdlRenderer = nullptr;
    bool ownsRenderer = true; // false: the process's GL device keeps it
    std::unique_ptr<RendererBackend> rendererBackend;
    int pixelsWide = 0, pixelsHigh = 0;
};

class HeadlessBackend : public SdlBackend {
  public:
    ~HeadlessBackend() override {
        uninstall();
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }

    bool open(int width, int height, std::string& error) {
        // Nothing here needs a video driver; these keep a later SDL_Init of video or audio (the
        // mixer) from reaching for real devices.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) {
            error = std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError();
            return false;
        }
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer == nullptr) {
            error = std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError();
            return false;
        }
        return install(renderer, nullptr, width, height,
                       Size(static_cast<float>(width), static_cast<float>(height)), error);
    }

    bool pollEvents(Application*) override { return true; }
    void present() override {}
    void setFullscreen(bool) override {}
    void setWindowIcon(const std::string&) override {}

  private:
    SDL_Surface* surface = nullptr;
};

// The process's OpenGL ES 2 device for headless screens: the offscreen video driver (EGL, no
// display), a hidden window and its renderer, made on first use and kept until the process ends.
// Closing it would unload Mesa's driver, which leaves allocations behind that no leak checker can
// name any more, and a new context costs tens of milliseconds per screen (tests make hundreds).
class OffscreenGlDevice {
  public:
    // None, with the reason, when the driver, EGL or OpenGL ES 2 is missing; a failure is kept, so
    // later calls fail at once with the same reason.
    static OffscreenGlDevice* get(std::string& error) {
        static OffscreenGlDevice* device = nullptr;
        static std::string failure;
        if (device == nullptr && failure.empty()) {
#if defined(VELTRANE_ADDRESS_SANITIZER)
            // llvmpipe's shader compiler (LLVM 15) frees memory it got from operator new, which
            // AddressSanitizer stops the process for; sanitized builds draw with the software
            // renderer.
            failure = "not under AddressSanitizer (Mesa's LLVM mixes new and free)";
#else
            auto* made = new OffscreenGlDevice();
            if (made->open(failure)) {
                device = made;
            } else {
                delete made;
                if (failure.empty()) {
                    failure = "OpenGL ES could not start";
                }
            }
#endif
        }
        error = failure;
        return device;
    }

    SDL_Renderer* getRenderer() const {
        return renderer;
    }
    // Waits until everything submitted is drawn (SDL has no call for it).
    void finish() const {
        if (glFinish != nullptr) {
            glFinish();
        }
    }

  private:
    OffscreenGlDevice() = default;
    ~OffscreenGlDevice() {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool open(std::string& error) {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            const char* running = SDL_GetCurrentVideoDriver();
            if (running == nullptr || std::strcmp(running, "offscreen") != 0) {
                error =
                    std::string("video already runs on the ") + (running ? running : "unknown") + " driver";
                return false;
            }
        }
        // The environment names the dummy driver for everything else headless; only this
        // initialisation asks for the offscreen one.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!started) {
            error = std::string("SDL_InitSubSystem(video, offscreen): ") + SDL_GetError();
            return false;
        }
        videoStarted = true;
        // Frames are drawn into a target texture: the window only carries the context.
        window = SDL_CreateWindow("Veltrane headless", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window == nullptr) {
            error = std::string("SDL_CreateWindow(offscreen, OpenGL): ") + SDL_GetError();
            return false;
        }
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengles2") == 0) {
                index = i;
            }
        }
        if (index < 0) {
            error = "SDL has no opengles2 render driver";
            return false;
        }
        // A renderer picked by index does not batch unless asked: batching merges our draw calls.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
        if (renderer == nullptr) {
            error = std::string("SDL_CreateRenderer(opengles2): ") + SDL_GetError();
            return false;
        }
        glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        return true;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
    void (*glFinish)() = nullptr;
};

// A headless screen drawn by the GL device into a frame texture of its own size.
class GlesHeadlessBackend : public SdlBackend {
  public:
    ~GlesHeadlessBackend() override { uninstall(); }

    bool open(int width, int height, std::string& error) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        device = OffscreenGlDevice::get(error);
        if (device == nullptr) {
            return false;
        }
        ownsRenderer = false;
        SDL_Renderer* renderer = device->getRenderer();
        frame =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (frame == nullptr) {
            error = std::string("SDL_CreateTexture(frame): ") + SDL_GetError();
            return false;
        }
        return install(renderer, frame, width, height,
                       Size(static_cast<float>(width), static_cast<float>(height)), error);
    }

    bool pollEvents(Application*) override { return true; }
    void present() override {
        if (SDL_RenderFlush(sdlRenderer) != 0) {
            logSdlError("SDL_RenderFlush");
        }
        device->finish();
    }
    void setFullscreen(bool) override {}
    void setWindowIcon(const std::string&) override {}

  private:
    void destroyScreenTarget() override {
        if (frame != nullptr) {
            SDL_SetRenderTarget(sdlRenderer, nullptr);
            SDL_DestroyTexture(frame);
            frame = nullptr;
        }
    }

    OffscreenGlDevice* device = nullptr;
    SDL_Texture* frame = nullptr;
};

HostKey hostKeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_SPACE:
        return HostKey::SPACE;
    case SDLK_n:
        return HostKey::N;
    case SDLK_1:
        return HostKey::DIGIT1;
    case SDLK_2:
        return HostKey::DIGIT2;
    case SDLK_3:
        return HostKey::DIGIT3;
    case SDLK_4:
        return HostKey::DIGIT4;
    case SDLK_5:
        return HostKey::DIGIT5;
    case SDLK_6:
        return HostKey::DIGIT6;
    case SDLK_ESCAPE:
        return HostKey::ESCAPE;
    case SDLK_F11:
        return HostKey::F11;
    case SDLK_f:
        return HostKey::F;
    case SDLK_r:
        return HostKey::R;
    default:
        return HostKey::OTHER;
    }
}

// The game draws into a frame texture of the first window size; present() shows it letterboxed,
// so fullscreen or a resized window keep the game's screen size, and reading pixels back works
// after present (a swapped back buffer is undefined).
class WindowBackend : public SdlBackend {
  public:
    ~WindowBackend() override {
        setBackdrop(nullptr, Rect());
        uninstall();
        for (SDL_GameController* controller : controllers) {
            SDL_GameControllerClose(controller);
        }
        if (controllersStarted) {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool open(int width, int height, const std::string& title, double narrowestAspect, std::string& error) {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // Fingers arrive as finger events only, the mouse as mouse events only: no doubles.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL_InitSubSystem(video): ") + SDL_GetError();
            return false;
        }
        videoStarted = true;
        // The first window fits the screen's usable area with room for its frame; the picture
        // keeps the size asked for and is shown scaled, as after any resize.
        Size fitted(static_cast<float>(width), static_cast<float>(height));
#ifndef __EMSCRIPTEN__
        // Not in a page, which sizes its canvas itself. The usable area still includes the title
        // bar and borders: room for them.
        constexpr int frameWide = 32, frameHigh = 64;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            fitted = fitWindowSize(width, height, usable.w - frameWide, usable.h - frameHigh);
        }
#endif
        const int windowWide = static_cast<int>(fitted.width), windowHigh = static_cast<int>(fitted.height);
        window =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWide,
                             windowHigh, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr) {
            error = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return false;
        }
        // Without the controller subsystem the game still plays with the mouse and keys.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            controllersStarted = true;
        } else {
            log("SDL_InitSubSystem(gamecontroller): %s; no gamepads", SDL_GetError());
        }
        SDL_Renderer* renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer == nullptr) {
            log("SDL_CreateRenderer(accelerated): %s; using the software renderer", SDL_GetError());
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer == nullptr) {
            error = std::string("SDL_CreateRenderer: ") + SDL_GetError();
            return false;
        }
        int outWide = windowWide, outHigh = windowHigh;
        if (SDL_GetRendererOutputSize(renderer, &outWide, &outHigh) != 0 || outWide <= 0 || outHigh <= 0) {
            outWide = windowWide;
            outHigh = windowHigh;
        }
        // The game's screen has the drawable's pixels one for one, at content scale 1: the game sizes
        // its art and text by its own layout factor, so a high-DPI screen gets a sharper picture, not
        // a smaller one (a scale above 1 would shrink every texture to 1/scale).
        SDL_RendererInfo info{};
        int maxSide = 0;
        if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
            info.max_texture_height > 0) {
            maxSide = std::min(info.max_texture_width, info.max_texture_height);
        }
        int wide = outWide, high = outHigh;
        Letterbox::pictureFor(outWide, outHigh, narrowestAspect, maxSide, wide, high);
        frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, wide, high);
        if (frame == nullptr) {
            logSdlError("SDL_CreateTexture(frame)");
            // Drawn straight into the drawable: its own size, whatever its shape.
            wide = outWide;
            high = outHigh;
        }
        if (!install(renderer, frame, wide, high, Size(static_cast<float>(wide), static_cast<float>(high)),
                     error)) {
            return false;
        }
        measureWindow(outWide, outHigh);
        lastPoll = SDL_GetTicks64();
        return true;
    }

    bool pollEvents(Application* app) override {
        SDL_Event event;
        bool open = true;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                windowEvent(event.window, app);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                controllerDevice(event.cdevice);
                break;
            case SDL_CONTROLLERAXISMOTION:
                controllerAxis(event.caxis);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                controllerButton(event.cbutton);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which != SDL_TOUCH_MOUSEID) {
                    hidePointer();
                }
                // A press in a bar touches nothing, and its drag and release do not either.
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                    !mouseDown &&
                    letterbox.showsPicture(Vec2(float(event.button.x), float(event.button.y)))) {
                    mouseDown = true;
                    dispatcher().dispatchTouchBegan(0,
                                                    toScreen(float(event.button.x), float(event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
                    dispatcher().dispatchTouchMoved(0,
                                                    toScreen(float(event.motion.x), float(event.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (mouseDown && event.button.button == SDL_BUTTON_LEFT &&
                    event.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown = false;
                    dispatcher().dispatchTouchEnded(0,
                                                    toScreen(float(event.button.x), float(event.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
                hidePointer();
                fingerEvent(event.tfinger);
                break;
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                fingerEvent(event.tfinger);
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat == 0 && onKey) {
                    onKey(hostKeyOf(event.key.keysym.sym));
                }
                break;
            default:
                break;
            }
        }
        movePointer();
        return open;
    }

    void present() override {
        ++presentedFrames;
        if (frame == nullptr) {
            SDL_RenderPresent(sdlRenderer);
            // A presented back buffer holds nothing to draw the next frame over.
            Director::getInstance()->getRenderer().invalidateScreen();
            return;
        }
        SDL_SetRenderTarget(sdlRenderer, nullptr);
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
        // With no target bound the output size is the drawable's; the picture and the input
        // mapping both follow it from here on.
        int outWide = pixelsWide, outHigh = pixelsHigh;
        if (SDL_GetRendererOutputSize(sdlRenderer, &outWide, &outHigh) != 0) {
            logSdlError("SDL_GetRendererOutputSize");
        }
        measureWindow(outWide, outHigh);
        compose();
        SDL_RenderPresent(sdlRenderer);
        SDL_SetRenderTarget(sdlRenderer, frame);
        // Binding the frame again reset the clip rectangle: let the renderer put its own back.
        Director::getInstance()->getRenderer().setBackend(rendererBackend.get());
    }

    bool readShownPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        if (frame == nullptr) {
            return readPixels(rgba, width, height);
        }
        // The same picture present() shows, drawn again into the back buffer and read before any
        // swap (a presented buffer holds nothing defined).
        SDL_SetRenderTarget(sdlRenderer, nullptr);
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
        compose();
        int outWide = 0, outHigh = 0;
        bool read =
            SDL_GetRendererOutputSize(sdlRenderer, &outWide, &outHigh) == 0 && outWide > 0 && outHigh > 0;
        if (read) {
            rgba.resize(static_cast<size_t>(outWide) * outHigh * 4);
            read = SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                        outWide * 4) == 0;
            width = outWide;
            height = outHigh;
        }
        if (!read) {
            logSdlError("SDL_RenderReadPixels(window)");
        }
        SDL_SetRenderTarget(sdlRenderer, frame);
        Director::getInstance()->getRenderer().setBackend(rendererBackend.get());
        return read;
    }

    bool getGamepadPointer(Vec2& windowPoint) const override {
        windowPoint = pointer.getPosition();
        return pointer.isShown();
    }

    void setFullscreen(bool on) override {
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            logSdlError("SDL_SetWindowFullscreen");
        }
        Director::getInstance()->markSceneChanged();
    }

    void setBackdrop(Texture* texture, const Rect& screenRect) override {
        if (texture != nullptr) {
            texture->retain();
        }
        if (backdrop != nullptr) {
            backdrop->release();
        }
        backdrop = texture;
        backdropRect = screenRect;
        Director::getInstance()->markSceneChanged();
    }

    void setWindowIcon(const std::string& imageFile) override {
        Image image;
        if (!image.initWithImageFile(imageFile)) {
            log("window icon '%s' not loaded", imageFile.c_str());
            return;
        }
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.getRGBA().data()),
                                                               image.getWidth(), image.getHeight(), 32,
                                                               image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon == nullptr) {
            logSdlError("SDL_CreateRGBSurfaceWithFormatFrom");
            return;
        }
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }

  private:
    void destroyScreenTarget() override {
        if (frame != nullptr) {
            SDL_DestroyTexture(frame);
            frame = nullptr;
        }
    }

    static EventDispatcher& dispatcher() {
        return Director::getInstance()->getEventDispatcher();
    }

    // The window's picture in the drawable: the bars, the frame letterboxed, the gamepad's pointer.
    void compose() {
        drawBars();
        const SDL_Rect dst{letterbox.getX(), letterbox.getY(), letterbox.getWidth(), letterbox.getHeight()};
        SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
        if (SDL_RenderCopy(sdlRenderer, frame, nullptr, &dst) != 0) {
            logSdlError("SDL_RenderCopy(frame)");
        }
        drawPointer();
    }

    // An arrow with its tip at the pointer: a dark outline around a light body, readable on the
    // dark board and on the cream dialogs alike.
    void drawPointer() {
        if (!pointer.isShown()) {
            return;
        }
        int windowWide = 1, windowHigh = 1, outWide = 1, outHigh = 1;
        SDL_GetWindowSize(window, &windowWide, &windowHigh);
        SDL_GetRendererOutputSize(sdlRenderer, &outWide, &outHigh);
        const float sx = static_cast<float>(outWide) / std::max(windowWide, 1);
        const float sy = static_cast<float>(outHigh) / std::max(windowHigh, 1);
        const float x = pointer.getPosition().x * sx, y = pointer.getPosition().y * sy;
        const float size = POINTER_SIZE * sy;
        auto arrow = [&](float grow, SDL_Color colour) {
            const SDL_FPoint tip{x, y};
            const SDL_Vertex points[3] = {
                {{tip.x - grow * 0.6f, tip.y - grow}, colour, {0, 0}},
                {{tip.x + size * 0.5f + grow, tip.y + size * 0.78f + grow * 0.5f}, colour, {0, 0}},
                {{tip.x - grow * 0.6f, tip.y + size + grow * 1.4f}, colour, {0, 0}},
            };
            if (SDL_RenderGeometry(sdlRenderer, nullptr, points, 3, nullptr, 0) != 0) {
                logSdlError("SDL_RenderGeometry(pointer)");
            }
        };
        arrow(2.5f * sy, SDL_Color{29, 38, 48, 255});
        arrow(0.0f, SDL_Color{255, 255, 255, 255});
    }

    void hidePointer() {
        if (pointer.isShown()) {
            pointer.setShown(false);
            Director::getInstance()->markSceneChanged();
        }
    }

    void showPointer() {
        if (!pointer.isShown()) {
            pointer.setShown(true);
            Director::getInstance()->markSceneChanged();
        }
    }

    // The pointer's touch, in the game's screen points, at where the pointer is.
    Vec2 pointerScreenPoint() const {
        return toScreen(pointer.getPosition().x, pointer.getPosition().y);
    }

    void controllerDevice(const SDL_ControllerDeviceEvent& event) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            SDL_GameController* controller = SDL_GameControllerOpen(event.which);
            if (controller == nullptr) {
                log("gamepad %d not opened: %s", event.which, SDL_GetError());
                return;
            }
            // SDL may announce a pad present at start twice; each open took a reference.
            if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end()) {
                controllers.push_back(controller);
            } else {
                SDL_GameControllerClose(controller);
            }
            return;
        }
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.which);
        auto found = std::find(controllers.begin(), controllers.end(), gone);
        if (gone == nullptr || found == controllers.end()) {
            return;
        }
        SDL_GameControllerClose(gone);
        controllers.erase(found);
        // A pad pulled out mid-press lets go; with none left, the pointer goes.
        releasePointer();
        pointer.setStick(0, 0);
        for (auto direction : {GamepadPointer::Direction::UP, GamepadPointer::Direction::DOWN,
                               GamepadPointer::Direction::LEFT, GamepadPointer::Direction::RIGHT}) {
            pointer.setDirection(direction, false);
        }
        if (controllers.empty()) {
            hidePointer();
        }
    }

    void controllerAxis(const SDL_ControllerAxisEvent& event) {
        const float value = std::max(-1.0f, event.value / 32767.0f);
        if (event.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            stickX = value;
        } else if (event.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            stickY = value;
        } else {
            return;
        }
        pointer.setStick(stickX, stickY);
        if (pointer.isSteered()) {
            showPointer();
        }
    }

    void controllerButton(const SDL_ControllerButtonEvent& event) {
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        if (down) {
            showPointer();
        }
        switch (event.button) {
        case SDL_CONTROLLER_BUTTON_A:
            if (down && !pointerPressed) {
                pointerPressed = true;
                dispatcher().dispatchTouchBegan(GAMEPAD_TOUCH_ID, pointerScreenPoint());
            } else if (!down) {
                releasePointer();
            }
            break;
        case SDL_CONTROLLER_BUTTON_B:
            if (down && onKey) {
                onKey(HostKey::ESCAPE);
            }
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            if (down && onKey) {
                onKey(HostKey::F);
            }
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            pointer.setDirection(GamepadPointer::Direction::UP, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            pointer.setDirection(GamepadPointer::Direction::DOWN, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            pointer.setDirection(GamepadPointer::Direction::LEFT, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            pointer.setDirection(GamepadPointer::Direction::RIGHT, down);
            break;
        default:
            break;
        }
    }

    void releasePointer() {
        if (pointerPressed) {
            pointerPressed = false;
            dispatcher().dispatchTouchEnded(GAMEPAD_TOUCH_ID, pointerScreenPoint());
        }
    }

    // Once per poll: the pointer moves for the time since the last one, inside the picture, and a
    // held A drags along with it.
    void movePointer() {
        const Uint64 now = SDL_GetTicks64();
        const double dt = static_cast<double>(now - lastPoll) / 1000.0;
        lastPoll = now;
        const float scale = Director::getInstance()->getContentScaleFactor();
        const Vec2 low = screenToWindow(Vec2(0, pixelsHigh / scale));
        const Vec2 high = screenToWindow(Vec2(pixelsWide / scale, 0));
        pointer.setArea(Rect(low, Size(high.x - low.x, high.y - low.y)));
        if (pointer.advance(dt)) {
            showPointer();
            Director::getInstance()->markSceneChanged();
            if (pointerPressed) {
                dispatcher().dispatchTouchMoved(GAMEPAD_TOUCH_ID, pointerScreenPoint());
            }
        }
    }

    void windowEvent(const SDL_WindowEvent& event, Application* app) {
        switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
            // Clicks that follow in this same batch of events already meet the new shape.
            int outWide = pixelsWide, outHigh = pixelsHigh;
            SDL_GetWindowSizeInPixels(window, &outWide, &outHigh);
            measureWindow(outWide, outHigh);
            Director::getInstance()->markSceneChanged();
            break;
        }
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // What the window shows may have been lost or covered: show the picture again.
            Director::getInstance()->markSceneChanged();
            break;
        default:
            break;
        }
        if (event.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
            minimised = true;
            if (app != nullptr) {
                app->applicationDidEnterBackground();
            }
        } else if ((event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                   minimised) {
            minimised = false;
            if (app != nullptr) {
                app->applicationWillEnterForeground();
            }
        }
    }

    void fingerEvent(const SDL_TouchFingerEvent& event) {
        // Fingers come normalised to the window: in window coordinates they map like the mouse.
        int windowWide = 1, windowHigh = 1;
        SDL_GetWindowSize(window, &windowWide, &windowHigh);
        const Vec2 windowPoint(event.x * windowWide, event.y * windowHigh);
        // Touch ids: 0 is the mouse, fingers take the lowest free id from 1.
        auto slot = std::find(fingers.begin(), fingers.end(), event.fingerId);
        if (event.type == SDL_FINGERDOWN) {
            if (slot != fingers.end() || !letterbox.showsPicture(windowPoint)) {
                return;
            }
            slot = std::find(fingers.begin(), fingers.end(), FREE_FINGER);
            if (slot == fingers.end()) {
                slot = fingers.insert(fingers.end(), FREE_FINGER);
            }
            *slot = event.fingerId;
        } else if (slot == fingers.end()) {
            return;
        }
        const int id = 1 + static_cast<int>(slot - fingers.begin());
        const Vec2 point = toScreen(windowPoint.x, windowPoint.y);
        if (event.type == SDL_FINGERDOWN) {
            dispatcher().dispatchTouchBegan(id, point);
        } else if (event.type == SDL_FINGERMOTION) {
            dispatcher().dispatchTouchMoved(id, point);
        } else {
            *slot = FREE_FINGER;
            dispatcher().dispatchTouchEnded(id, point);
        }
    }

    // The letterbox for a drawable of that many pixels and the window's current size. Between
    // frames the frame texture is bound, and SDL then reports its size as the output size: the
    // drawable's size comes from present (nothing bound) or from the window.
    void measureWindow(int outWide, int outHigh) {
        int windowWide = 1, windowHigh = 1;
        SDL_GetWindowSize(window, &windowWide, &windowHigh);
        // Without a frame texture the picture is drawn into the drawable directly, unscaled.
        letterbox = frame != nullptr
                        ? Letterbox(pixelsWide, pixelsHigh, outWide, outHigh, windowWide, windowHigh)
                        : Letterbox(outWide, outHigh, outWide, outHigh, windowWide, windowHigh);
    }

    // The bars around the picture show the backdrop (the game's desk) as it would continue past
    // the picture's edges, else a dark fill.
    void drawBars() {
        SDL_SetRenderDrawColor(sdlRenderer, 24, 20, 16, 255);
        SDL_RenderClear(sdlRenderer);
        SDL_Texture* texture = backdrop != nullptr ? rendererBackend->sdlTextureOf(backdrop) : nullptr;
        if (texture == nullptr) {
            return;
        }
        float x = 0, y = 0, w = 0, h = 0;
        letterbox.screenRectToOutput(backdropRect, Director::getInstance()->getContentScaleFactor(), x, y, w,
                                     h);
        int outWide = 1, outHigh = 1;
        SDL_GetRendererOutputSize(sdlRenderer, &outWide, &outHigh);
        // Wider bars than the backdrop reaches: grow it about its centre until it covers them.
        const float grow = std::max({1.0f, outWide / std::max(w, 1.0f), outHigh / std::max(h, 1.0f)});
        const SDL_FRect dst{x + w / 2 - w * grow / 2, y + h / 2 - h * grow / 2, w * grow, h * grow};
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        if (SDL_RenderCopyF(sdlRenderer, texture, nullptr, &dst) != 0) {
            logSdlError("SDL_RenderCopyF(backdrop)");
        }
    }

    // Window coordinates (top-left origin) to screen points of the game (bottom-left origin).
    Vec2 toScreen(float x, float y) const {
        const Vec2 f = letterbox.windowToFrame(Vec2(x, y));
        const float scale = Director::getInstance()->getContentScaleFactor();
        return Vec2(f.x / scale, (pixelsHigh - f.y) / scale);
    }

    Vec2 screenToWindow(const Vec2& screenPoint) const override {
        const float scale = Director::getInstance()->getContentScaleFactor();
        return letterbox.frameToWindow(Vec2(screenPoint.x * scale, pixelsHigh - screenPoint.y * scale));
    }

    static constexpr SDL_FingerID FREE_FINGER = -1;
    // The mouse is touch 0, fingers 1 and up, keyboard taps 1000 and up.
    static constexpr int GAMEPAD_TOUCH_ID = 900;
    // The pointer arrow's height in window units.
    static constexpr float POINTER_SIZE = 36.0f;
    SDL_Window* window = nullptr;
    SDL_Texture* frame = nullptr;
    bool videoStarted = false;
    bool controllersStarted = false;
    std::vector<SDL_GameController*> controllers;
    GamepadPointer pointer;
    float stickX = 0, stickY = 0;
    bool pointerPressed = false;
    Uint64 lastPoll = 0;
    bool mouseDown = false;
    bool minimised = false;
    std::vector<SDL_FingerID> fingers;
    Letterbox letterbox;         // how the last picture (and the next) sits in the window
    Texture* backdrop = nullptr; // retained
    Rect backdropRect;           // where the backdrop lies on the game screen, in points
};

} // namespace

Backend::~Backend() = default;

Vec2 Backend::screenToWindow(const Vec2& screenPoint) const {
    return Vec2(screenPoint.x, Director::getInstance()->getWinSize().height - screenPoint.y);
}

void Backend::setBackdrop(Texture*, const Rect&) {}

bool Backend::readShownPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return readPixels(rgba, width, height);
}

bool Backend::getGamepadPointer(Vec2&) const {
    return false;
}

std::unique_ptr<Backend> Backend::createWindow(int width, int height, const std::string& title,
                                               std::string& error, double narrowestAspect) {
    if (width <= 0 || height <= 0) {
        error = "window size must be positive";
        return nullptr;
    }
    auto backend = std::make_unique<WindowBackend>();
    if (!backend->open(width, height, title, narrowestAspect, error)) {
        return nullptr;
    }
    return backend;
}

std::unique_ptr<Backend> Backend::createHeadless(int width, int height, std::string& error) {
    return createHeadless(width, height, headlessRendererSetting(), error);
}

std::unique_ptr<Backend> Backend::createHeadless(int width, int height, HeadlessRenderer renderer,
                                                 std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "screen size must be positive";
        return nullptr;
    }
    if (renderer != HeadlessRenderer::SOFTWARE) {
        auto gles = std::make_unique<GlesHeadlessBackend>();
        std::string glesError;
        if (gles->open(width, height, glesError)) {
            return gles;
        }
        gles.reset();
        if (renderer == HeadlessRenderer::GLES) {
            error = glesError;
            return nullptr;
        }
        static bool told = false;
        if (!told) {
            told = true;
            log("headless: OpenGL ES unavailable (%s); drawing with the software renderer",
                glesError.c_str());
        }
    }
    auto backend = std::make_unique<HeadlessBackend>();
    if (!backend->open(width, height, error)) {
        return nullptr;
    }
    return backend;
}

HeadlessRenderer Backend::headlessRendererSetting() {
    const char* word = std::getenv("VELTRANE_HEADLESS_RENDERER");
    return parseHeadlessRenderer(word != nullptr && *word != 0 ? word : VELTRANE_HEADLESS_RENDERER);
}

bool Backend::saveScreenshot(const std::string& pngPath, std::string* failure) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string why;
    if (!readPixels(rgba, width, height)) {
        why = "the frame could not be read";
    } else {
        // Alpha of the screen is whatever blending left; a screenshot shows what the eye sees.
        for (size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
        Image image;
        if (!image.initWithRawRGBA(rgba.data(), width, height)) {
            why = "the frame is empty";
        } else if (image.saveToPNG(pngPath, &why)) {
            return true;
        }
    }
    if (failure != nullptr) {
        *failure = why;
    } else {
        log("screenshot '%s' could not be written: %s", pngPath.c_str(), why.c_str());
    }
    return false;
}

} // namespace eng
