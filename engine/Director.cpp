#include "engine/Director.h"

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/EventDispatcher.h"

namespace eng {

namespace {
constexpr double DEFAULT_ANIMATION_INTERVAL = 1.0 / 60.0;

// Objects released while draining may autorelease others (a destructor handing back a child);
// a few passes settle it, the bound only guards against a cycle.
void drainPool() {
    AutoreleasePool& pool = AutoreleasePool::getInstance();
    for (int pass = 0; pass < 16 && pool.size() > 0; ++pass) {
        pool.clear();
    }
}
} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their scheduler and
    // dispatcher through it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler(std::make_unique<Scheduler>()), dispatcher(std::make_unique<EventDispatcher>()),
      renderer(std::make_unique<Renderer>()) {}

Size Director::getVisibleSize() const {
    return winSize;
}
Size Director::getWinSize() const {
    return winSize;
}
Size Director::getWinSizeInPixels() const {
    return winSize * contentScale;
}
float Director::getContentScaleFactor() const {
    return contentScale;
}

void Director::setScreen(const Size& winSizeInPoints, float contentScaleFactor) {
    winSize = winSizeInPoints;
    contentScale = contentScaleFactor > 0 ? contentScaleFactor : 1.0f;
    markSceneChanged();
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("Director::setAnimationInterval: refused %g s", seconds);
        return;
    }
    animationInterval = seconds;
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        log("Director: refused a null scene");
        return;
    }
    nextScene.reset(scene);
}

void Director::setNextScene() {
    RefPtr<Scene> incoming = std::move(nextScene);
    if (incoming == runningScene) {
        return; // already showing
    }
    if (runningScene) {
        const RefPtr<Scene> outgoing = std::move(runningScene);
        outgoing->onExit();
    }
    runningScene = std::move(incoming);
    runningScene->onEnter();
    runningScene->onEnterTransitionDidFinish();
    markSceneChanged();
}

Scheduler& Director::getScheduler() {
    return *scheduler;
}
EventDispatcher& Director::getEventDispatcher() {
    return *dispatcher;
}
Renderer& Director::getRenderer() {
    return *renderer;
}

void Director::setRenderingEnabled(bool enabled) {
    if (enabled == renderingEnabled) {
        return;
    }
    renderingEnabled = enabled;
    if (!enabled) {
        detachedBackend = renderer->getBackend();
        renderer->setBackend(nullptr);
    } else {
        // A backend set meanwhile by the host wins over the one put aside.
        if (renderer->getBackend() == nullptr) {
            renderer->setBackend(detachedBackend);
        }
        detachedBackend = nullptr;
    }
}

bool Director::drawFrame(float dt) {
    if (!animating) {
        drainPool();
        return false;
    }
    if (nextScene) {
        setNextScene();
    }
    // A scene requested by an update waits for the next frame, as one requested by a touch does.
    scheduler->update(dt);
    // Drawing queued between frames is drawn (and cleared over) by the next frame, as ever.
    const bool draw = renderingEnabled && (sceneRevision != drawnRevision || renderer->hasQueuedDrawing());
    if (draw) {
        renderer->beginFrame(Color4B(0, 0, 0, 255));
        if (runningScene) {
            runningScene->visit(*renderer, AffineTransform::identity());
        }
        renderer->flush();
        // What drawing itself settled (a label laying out its new text) is part of this picture.
        drawnRevision = sceneRevision;
        ++drawnFrames;
    }
    ++totalFrames;
    drainPool();
    return draw;
}

void Director::reset() {
    nextScene.reset();
    if (runningScene) {
        const RefPtr<Scene> outgoing = std::move(runningScene);
        outgoing->onExit();
    }
    drainPool();
    scheduler->clear();
    dispatcher->removeAllEventListeners();
    animationInterval = DEFAULT_ANIMATION_INTERVAL;
    animating = true;
    ended = false;
    setRenderingEnabled(true);
    totalFrames = 0;
    drawnFrames = 0;
    markSceneChanged();
}

} // namespace eng
