// One headless frame at 1920 x 1280: 400 rotated, tinted sprites, 40 labels and 20 drawing nodes,
// against the same frame with nothing on it, on the software renderer and on OpenGL ES (Mesa's
// llvmpipe without a GPU). A frame counts once it is completely drawn (the backend's present);
// times are wall-clock, since llvmpipe draws on threads of its own.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace eng;

namespace {

// Times the same frame empty and populated on each headless renderer, then prints how the times
// compare. Each benchmark hands runFrames a renderer number and a populated flag; runFrames builds
// a Frame, which owns the backend and puts a scene on the shared Director, and draws that scene
// once per iteration. The Director is process-wide, so only one Frame may be alive at a time.
// RatioReporter collects the finished times by benchmark name, and main looks them up under names
// rebuilt from the function, argument and suffix.
std::string fontFile() {
    const std::string assets = std::string(VELTRANE_ASSET_DIR) + "/fonts/Roboto-Bold.ttf";
    return FileUtils::getInstance().isFileExist(assets)
               ? assets
               : "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf";
}

// A 48 x 48 disc-like creep picture with a soft edge.
Texture* makeSpriteTexture() {
    const int size = 48;
    std::vector<uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // 23.5 is the middle of pixel indexes 0 to 47, so the disc is symmetric; d stays
            // squared to avoid a root.
            const float dx = x - 23.5f, dy = y - 23.5f, d = dx * dx + dy * dy;
            uint8_t* p = &rgba[(y * size + x) * 4];
            // Over x and y up to 47 red runs from 128 to 222 and green from 200 down to 106, so
            // neither cast wraps.
            p[0] = static_cast<uint8_t>(128 + x * 2);
            p[1] = static_cast<uint8_t>(200 - y * 2);
            p[2] = 90;
            // Opaque inside radius 22, half transparent up to 24, clear beyond. Pixel (0, 23) has
            // d = 552.5 and gets 128; corner (0, 0) has 1104.5 and gets 0.
            p[3] = d < 22 * 22 ? 255 : d < 24 * 24 ? 128 : 0;
        }
    }
    Image image;
    image.initWithRawRGBA(rgba.data(), size, size);
    return Texture::createWithImage(image);
}

class Frame {
  public:
    // When no backend can be made, the constructor stops before touching the Director, get()
    // returns null and error is there for the caller to report.
    Frame(HeadlessRenderer renderer, bool populated) {
        backend = Backend::createHeadless(1920, 1280, renderer, error);
        if (!backend) {
            return;
        }
        Director::getInstance()->reset();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        if (populated) {
            populate(scene);
        }
        Director::getInstance()->drawFrame(1.0f / 30); // textures made, labels rendered
    }
    ~Frame() {
        // The Director lets go of the scene while the backend still exists; the backend goes last.
        Director::getInstance()->reset();
        backend.reset();
    }
    Backend* get() const { return backend.get(); }
    std::string error;

  private:
    static void populate(Scene* scene) {
        Texture* texture = makeSpriteTexture();
        for (int i = 0; i < 400; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            // 25 columns by 16 rows: the last sprite, i = 399, lands at 1788, 1140, still on the
            // screen. The 72 step exceeds a 48-pixel square's diagonal of about 68, so rotated
            // sprites do not overlap.
            sprite->setPosition(60 + (i % 25) * 72.0f, 60 + (i / 25) * 72.0f);
            // 37 shares no factor with 360, so the first 360 sprites all get different angles.
            sprite->setRotation(static_cast<float>(i * 37 % 360));
            sprite->setColor(
                Color3B(255, static_cast<uint8_t>(80 + i % 170), static_cast<uint8_t>(255 - i % 200)));
            scene->addChild(sprite);
        }
        const std::string font = fontFile();
        for (int i = 0; i < 40; ++i) {
            Label* label = Label::createWithTTF("Level " + std::to_string(i + 1) + "\nGold 1200", font, 28);
            // A label that could not be made is left out, so without a usable font the full frame
            // carries less work.
            if (label == nullptr) {
                continue;
            }
            if (i % 2 == 0) {
                label->enableOutline(Color4B(0, 0, 0, 255), 2);
            }
            // Eight columns by five rows; the last label, i = 39, is at 1730, 1080.
            label->setPosition(120 + (i % 8) * 230.0f, 200 + (i / 8) * 220.0f);
            scene->addChild(label);
        }
        for (int i = 0; i < 20; ++i) {
            DrawNode* shapes = DrawNode::create();
            // Both shapes have alpha below 1, so they have to be blended with what lies beneath.
            shapes->drawSolidRect(Vec2(0, 0), Vec2(120, 30), Color4F(1, 1, 0.8f, 0.5f));
            shapes->drawDot(Vec2(60, 80), 30, Color4F(0.2f, 0.6f, 1, 0.3f));
            shapes->setPosition(40 + (i % 10) * 185.0f, 300 + (i / 10) * 500.0f);
            scene->addChild(shapes);
        }
    }
    std::unique_ptr<Backend> backend;
};

// The library may call this several times while it settles the iteration count; each call builds
// its own Frame outside the timed loop.
void runFrames(benchmark::State& state, bool populated) {
    const auto which = static_cast<HeadlessRenderer>(state.range(0));
    Frame frame(which, populated);
    if (frame.get() == nullptr) {
        state.SkipWithError(("no headless backend: " + frame.error).c_str());
        return;
    }
    state.SetLabel(frame.get()->getRendererName());
    Renderer& renderer = Director::getInstance()->getRenderer();
    // Read after the constructor's warm-up frame, so that frame's calls stay out of the average.
    const uint64_t callsBefore = renderer.getDrawCallCount();
    for (auto _ : state) {
        // An unchanged scene, or an unchanged part of the screen, is not drawn again: measure the
        // frame as if everything had moved.
        Director::getInstance()->markSceneChanged();
        renderer.invalidateScreen();
        Director::getInstance()->drawFrame(1.0f / 30);
        frame.get()->present();
    }
    state.counters["draw_calls"] =
        benchmark::Counter(static_cast<double>(renderer.getDrawCallCount() - callsBefore) /
                           static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}

void BM_FrameEmpty(benchmark::State& state) {
    runFrames(state, false);
}
void BM_FrameFull(benchmark::State& state) {
    runFrames(state, true);
}

// The argument is the HeadlessRenderer: software, then OpenGL ES.
constexpr int SOFTWARE = static_cast<int>(HeadlessRenderer::SOFTWARE);
constexpr int GLES = static_cast<int>(HeadlessRenderer::GLES);
// UseRealTime also appends "/real_time" to the benchmark's name, which the lookup in main depends
// on.
BENCHMARK(BM_FrameEmpty)->Arg(SOFTWARE)->Arg(GLES)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameFull)->Arg(SOFTWARE)->Arg(GLES)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per frame so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Leaves out aggregates and skipped runs. With repetitions the names are equal, so the
            // last one's time stays.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives 0 for a benchmark that was filtered out or skipped; the checks below then drop its
    // line instead of dividing by zero.
    auto time = [&](const char* name, int renderer) {
        auto found = reporter.times.find(std::string(name) + "/" + std::to_string(renderer) + "/real_time");
        return found != reporter.times.end() ? found->second : 0.0;
    };
    for (auto [renderer, name] : {std::pair{SOFTWARE, "software"}, std::pair{GLES, "OpenGL ES"}}) {
        const double empty = time("BM_FrameEmpty", renderer), full = time("BM_FrameFull", renderer);
        if (empty > 0 && full > 0) {
            std::printf("%s: empty frame %.3f ms, full frame %.3f ms, full / empty = %.1f\n", name, empty,
                        full, full / empty);
        }
    }
    const double software = time("BM_FrameFull", SOFTWARE), gles = time("BM_FrameFull", GLES);
    if (software > 0 && gles > 0) {
        // Above 1 means OpenGL ES was faster: 12 ms against 4 ms prints 3.0.
        std::printf("full frame, software / OpenGL ES = %.1f\n", software / gles);
    }
    benchmark::Shutdown();
    return 0;
}
