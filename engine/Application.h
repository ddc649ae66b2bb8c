#pragma once
// The application object the host calls at launch and on the way to and from the background.

namespace eng {

class Application {
  public:
    Application();
    virtual ~Application();
    // The one application of the process, or none.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace eng
