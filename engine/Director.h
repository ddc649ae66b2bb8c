#pragma once
// The director runs the scenes: it owns the scheduler, the touch dispatcher and the renderer, and
// draws one frame at a time when the host asks (window loop or headless driver).

#include <cstdint>
#include <memory>

#include "engine/RefPtr.h"
#include "engine/Types.h"

namespace eng {

class EventDispatcher;
class Renderer;
class RendererBackend;
class Scene;
class Scheduler;

class Director {
  public:
    static Director* getInstance();

    // Screen. Visible size = window size in points; pixels = points * content scale factor.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    float getContentScaleFactor() const;
    // Set by the host before the application launches.
    void setScreen(const Size& winSizeInPoints, float contentScaleFactor);

    // Frame pacing: the host's window loop waits for this interval between frames. A value that
    // is not positive is refused with a log line.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval; }
    void stopAnimation() { animating = false; }
    void startAnimation() { animating = true; }
    bool isAnimating() const { return animating; }

    // Scenes. runWithScene shows the first scene; replaceScene swaps the running scene at the start
    // of the next frame without a transition (the old scene exits and is released, then the new one
    // gets onEnter and onEnterTransitionDidFinish). The director retains the scene it is given; a
    // later request before that frame wins. A null scene is refused with a log line.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene.get(); }
    // Ends the application: the host leaves its loop after the current frame.
    void end() { ended = true; }
    bool isEnded() const { return ended; }

    Scheduler& getScheduler();
    EventDispatcher& getEventDispatcher();
    Renderer& getRenderer();

    // One frame: switch to a pending scene, run the per-frame updates with dt, visit and draw the
    // running scene, drain the autorelease pool. The scene is drawn only when it changed since the
    // last frame drawn (the screen still holds that picture); returns whether it was drawn, which
    // is when the host presents. Does nothing while the animation is stopped, except draining the
    // pool.
    bool drawFrame(float dt);
    // What a frame shows changed (a node's transform, visibility, tint or z-order, a sprite's
    // frame, a label's text, a draw node's shapes, a render target's picture, children added or
    // removed, a new scene or screen): the next frame is drawn. Engine setters call it when a
    // value really changes; a host calls it to force a frame (window exposed or resized).
    void markSceneChanged() { ++sceneRevision; }
    uint64_t getSceneRevision() const { return sceneRevision; }
    // Frames whose scene was drawn (and presented by the host) so far.
    uint64_t getDrawnFrames() const { return drawnFrames; }
    // With rendering off a frame runs the updates and drains the pool but neither visits nor draws
    // the scene (fast headless simulation: autoplay, soak, benchmarks), and the renderer has no
    // backend, so render targets the game fills itself stay as they were. Touches and node
    // transforms do not depend on drawing. Turn it back on before the backend is destroyed
    // (reset does).
    void setRenderingEnabled(bool enabled);
    bool isRenderingEnabled() const { return renderingEnabled; }
    // Frames drawn so far.
    uint64_t getTotalFrames() const { return totalFrames; }

    // Tears every scene down (host shutdown and test isolation): the running scene exits and is
    // released, the scheduler and the dispatcher are emptied, the pool is drained, and the frame
    // count, interval, animation, end and rendering flags return to their first values. The screen is kept.
    void reset();

  private:
    Director();
    void setNextScene();

    Size winSize{1440, 960};
    float contentScale = 1;
    double animationInterval = 1.0 / 60.0;
    bool animating = true;
    bool ended = false;
    bool renderingEnabled = true;
    RendererBackend* detachedBackend = nullptr; // the renderer's backend while rendering is off
    RefPtr<Scene> runningScene;
    RefPtr<Scene> nextScene;
    uint64_t totalFrames = 0;
    uint64_t drawnFrames = 0;
    uint64_t sceneRevision = 1; // starts ahead of drawnRevision: the first frame draws
    uint64_t drawnRevision = 0; // sceneRevision when the last drawn frame was finished
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<EventDispatcher> dispatcher;
    std::unique_ptr<Renderer> renderer;
};

} // namespace eng
