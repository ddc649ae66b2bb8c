#pragma once
// The host's window or offscreen surface with its SDL renderer. Creating one installs it into the
// Director (screen size, content scale, renderer); destroying it uninstalls it. The same drawing
// code runs on both: an accelerated renderer in a window, the software renderer on an offscreen
// surface headless (no video driver needed), so screenshots in tests are real pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Application;

enum class HostKey { SPACE, N, DIGIT1, DIGIT2, DIGIT3, DIGIT4, DIGIT5, DIGIT6, ESCAPE, F11, F, OTHER };

class Backend {
public:
    // A real window with an accelerated renderer (vsync off); none with a message in error.
    static std::unique_ptr<Backend> createWindow(int width, int height, const std::string& title,
                                                 std::string& error);
    // An offscreen ARGB8888 surface with the software renderer.
    static std::unique_ptr<Backend> createHeadless(int width, int height, std::string& error);
    virtual ~Backend();

    // Window only: handles pending events. Mouse and fingers become touches on the director's
    // dispatcher (in screen points), minimising is app->applicationDidEnterBackground(), restoring
    // is applicationWillEnterForeground(), keys go to onKey. Returns false once the window closed.
    virtual bool pollEvents(Application* app) = 0;
    // Shows the frame just drawn (window); nothing headless.
    virtual void present() = 0;
    // The pixels of the frame last drawn, RGBA rows top to bottom.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    bool saveScreenshot(const std::string& pngPath);
    virtual void setFullscreen(bool on) = 0;
    virtual void setWindowIcon(const std::string& imageFile) = 0;

    std::function<void(HostKey)> onKey;
};

} // namespace eng
