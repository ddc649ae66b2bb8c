#pragma once
// The host's window or offscreen screen with its SDL renderer. Creating one installs it into the
// Director (screen size, content scale, renderer); destroying it uninstalls it. The same drawing
// code runs on all of them: an accelerated renderer in a window; headless, OpenGL ES 2 through the
// offscreen video driver (Mesa's llvmpipe where there is no GPU: several cores) or the software
// renderer on a surface (no video driver at all), so screenshots in tests are real pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace eng {

class Application;
class Texture;

// Which renderer draws a headless screen. AUTO: OpenGL ES when it starts, else software.
enum class HeadlessRenderer { AUTO, SOFTWARE, GLES };

enum class HostKey { SPACE, N, DIGIT1, DIGIT2, DIGIT3, DIGIT4, DIGIT5, DIGIT6, ESCAPE, F11, F, R, OTHER };

class Backend {
  public:
    // A real window with an accelerated renderer (vsync off); none with a message in error. The
    // window starts at width x height, or smaller keeping the shape when the screen's usable area
    // is smaller. The game's screen (points = pixels, content scale 1) is the drawable's first size,
    // never narrower than narrowestAspect (width / height; 0: any shape) and within the renderer's
    // largest texture; it is shown letterboxed in the window at any later size.
    static std::unique_ptr<Backend> createWindow(int width, int height, const std::string& title,
                                                 std::string& error, double narrowestAspect = 0);
    // An offscreen screen drawn by the renderer headlessRendererSetting() names. AUTO falls back to
    // the software renderer (one log line) when OpenGL ES cannot start; GLES asked for explicitly
    // does not fall back and gives none with a message in error.
    static std::unique_ptr<Backend> createHeadless(int width, int height, std::string& error);
    static std::unique_ptr<Backend> createHeadless(int width, int height, HeadlessRenderer renderer,
                                                   std::string& error);
    // VELTRANE_HEADLESS_RENDERER from the environment ("auto", "software" or "gles"), else the
    // build's default (CMake cache variable of the same name); an unknown word reads as AUTO.
    static HeadlessRenderer headlessRendererSetting();
    virtual ~Backend();

    // Window only: handles pending events. Mouse and fingers become touches on the director's
    // dispatcher (in screen points), minimising is app->applicationDidEnterBackground(), restoring
    // is applicationWillEnterForeground(), keys go to onKey. A game controller moves a pointer over
    // the picture (left stick, d-pad): A is a touch at it, B goes to onKey as ESCAPE and either
    // shoulder as F. Returns false once the window closed.
    virtual bool pollEvents(Application* app) = 0;
    // Shows the frame just drawn (window); headless, waits until it is completely drawn.
    virtual void present() = 0;
    // Frames shown so far (window only): an idle screen's count stands still.
    uint64_t getPresentedFrames() const { return presentedFrames; }
    // The pixels of the frame last drawn, RGBA rows top to bottom.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // The frame last drawn as a PNG file; false when it cannot be read or written, with the reason
    // in failure when one is given, else in one log line.
    bool saveScreenshot(const std::string& pngPath, std::string* failure = nullptr);
    virtual void setFullscreen(bool on) = 0;
    virtual void setWindowIcon(const std::string& imageFile) = 0;
    // Screen points of the game (bottom-left origin) to window coordinates (top-left origin, the
    // units mouse events arrive in): the inverse of the transform input goes through. Headless,
    // the surface is the window.
    virtual Vec2 screenToWindow(const Vec2& screenPoint) const;
    // Window only: what the bars around a letterboxed picture show, a texture lying at screenRect
    // on the game's screen (points, origin bottom-left; it may reach past the screen), grown to
    // cover the bars when they are wider. Null: a dark fill. The backend keeps a reference.
    virtual void setBackdrop(Texture* texture, const Rect& screenRect);
    // What the screen shows, RGBA rows top to bottom: in a window, the whole drawable (bars, the
    // letterboxed picture, the gamepad's pointer); headless, the frame as readPixels gives it.
    virtual bool readShownPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Window only: where the gamepad's pointer is (window coordinates); false while it is not
    // shown (no controller used since the mouse or a finger last was).
    virtual bool getGamepadPointer(Vec2& windowPoint) const;
    // The SDL renderer drawing this screen: "software", "opengles2", "opengl", ...
    virtual std::string getRendererName() const = 0;

    std::function<void(HostKey)> onKey;

  protected:
    uint64_t presentedFrames = 0;
};

} // namespace eng
