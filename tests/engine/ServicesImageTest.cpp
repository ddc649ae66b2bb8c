/*
 * Follows a picture through the engine: bytes or a file become an Image of RGBA rows, an Image
 * becomes a PNG or a Texture, and the TextureCache keeps textures by key. Pixels made in the tests
 * are compared after the trip, and refused input must leave an empty result. Log lines are
 * captured and silenced during each test, so a test can count the complaints with take, which also
 * empties the list for the next step. Textures are autoreleased, so checks on their lifetime drain
 * the pool first.
 */
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

using eng::Image;
using eng::Texture;
using eng::TextureCache;
using services_test::TempDir;
using services_test::writeFile;

namespace {

// A 3 x 2 palette PNG with transparency, written by hand: top row red, green, blue; bottom row
// colour (10, 20, 30) fully transparent, white at alpha 128, red.
const std::vector<uint8_t> kPalettePng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03, 0x00, 0x00, 0x00, 0xaa, 0xaa, 0x96, 0x28, 0x00,
    0x00, 0x00, 0x0f, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x0a,
    0x14, 0x1e, 0xff, 0xff, 0xff, 0x5f, 0xd3, 0xc3, 0x07, 0x00, 0x00, 0x00, 0x05, 0x74, 0x52, 0x4e, 0x53,
    0xff, 0xff, 0xff, 0x00, 0x80, 0x85, 0x2a, 0x70, 0x01, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54,
    0x78, 0x9c, 0x63, 0x60, 0x60, 0x64, 0x62, 0x60, 0x66, 0x61, 0x00, 0x00, 0x00, 0x29, 0x00, 0x0b, 0xcd,
    0x3e, 0x26, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// A 2 x 1 grey PNG: 0x40 then 0xc0.
const std::vector<uint8_t> kGreyPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0xd1, 0x49, 0x20, 0x56, 0x00,
    0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x70, 0x38, 0x00, 0x00, 0x01, 0x43, 0x01,
    0x01, 0x05, 0x11, 0x77, 0x7c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class ImageServices : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::LogCapture::start();
        eng::LogCapture::setQuiet(true);
    }
    void TearDown() override {
        eng::LogCapture::setQuiet(false);
        eng::LogCapture::stop();
        // Textures the test left in the pool are released here, while its folder and search paths
        // still exist, since the members are destroyed after TearDown.
        eng::AutoreleasePool::getInstance().clear();
    }
    // Distinct values in every channel, alpha included, so a swapped channel or row shows.
    static std::vector<uint8_t> pattern(int w, int h) {
        // Sized up front: GCC 12 warns falsely (-Wstringop-overflow) on inserting a list at the end.
        std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        size_t at = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // At 5 x 3 the last pixel is (160, 120, 158, 35): no channel wraps past a byte at
                // the sizes used here, and alpha stays above zero.
                out[at++] = static_cast<uint8_t>(x * 40);
                out[at++] = static_cast<uint8_t>(y * 60);
                out[at++] = static_cast<uint8_t>(200 - x * 10 - y);
                out[at++] = static_cast<uint8_t>(255 - x * 30 - y * 50);
            }
        }
        return out;
    }
    services_test::SearchPathGuard guard;
    TempDir dir;
};

TEST_F(ImageServices, APngWrittenBySaveToPngDecodesToTheSamePixels) {
    std::vector<uint8_t> pixels = pattern(5, 3);
    Image source;
    ASSERT_TRUE(source.initWithRawRGBA(pixels.data(), 5, 3));
    ASSERT_TRUE(source.saveToPNG(dir / "pattern.png"));

    eng::FileUtils::getInstance().setSearchPaths({dir.path()});
    Image decoded;
    ASSERT_TRUE(decoded.initWithImageFile("pattern.png"));
    EXPECT_EQ(decoded.getWidth(), 5);
    EXPECT_EQ(decoded.getHeight(), 3);
    // Alpha runs from 255 down to 35 in this pattern, so equality also shows that the colours were
    // not multiplied by alpha on the way out or back.
    EXPECT_EQ(decoded.getRGBA(), pixels);
    EXPECT_TRUE(eng::LogCapture::take().empty());
}

TEST_F(ImageServices, ASaveThatFailsMidWriteLeavesThePreviousFileWhole) {
    std::vector<uint8_t> small = pattern(2, 2);
    Image previous;
    ASSERT_TRUE(previous.initWithRawRGBA(small.data(), 2, 2));
    std::string target = dir / "shot.png";
    ASSERT_TRUE(previous.saveToPNG(target));
    // Reads the file with the standard library alone, so the comparison does not depend on the
    // code under test.
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string before = bytesOf(target);

    // Noise does not compress, so the new file cannot fit under a 4 KiB file-size limit: the
    // write fails part of the way, as on a full disk.
    std::vector<uint8_t> noise(256 * 256 * 4);
    // A linear congruential generator: the state wraps modulo 2^32, and the top byte is taken
    // because the low bits of such a generator repeat in short cycles. The fixed start value makes
    // the 262144 bytes the same on every run.
    uint32_t state = 12345;
    for (uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    Image large;
    ASSERT_TRUE(large.initWithRawRGBA(noise.data(), 256, 256));
    // The file-size limit applies to a whole process, so it is set in a child and ends with it;
    // the test process can still write its own files.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error that saveToPNG can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        // Exits with 0 only when the save returned false and gave a reason. _exit leaves at once,
        // running no destructors or exit handlers, so the child does not tear down its copies of
        // the parent's objects, the temporary folder among them.
        _exit(large.saveToPNG(target, &why) || why.empty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // This is false if a signal killed the child, so a crash is not mistaken for a failed save.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail with a reason";
    EXPECT_EQ(bytesOf(target), before) << "the previous picture is kept whole";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"}) << "no partial or temporary file is left";
}

TEST_F(ImageServices, PaletteAndGreyPngsBecomeRgbaRowsTopToBottom) {
    Image palette;
    ASSERT_TRUE(palette.initWithImageData(kPalettePng.data(), kPalettePng.size()));
    ASSERT_EQ(palette.getWidth(), 3);
    ASSERT_EQ(palette.getHeight(), 2);
    std::vector<uint8_t> expected = {255, 0,  0,  255, 0,   255, 0,   255, 0,   0, 255, 255,
                                     10,  20, 30, 0,   255, 255, 255, 128, 255, 0, 0,   255};
    // The transparent pixel keeps its colour: it comes back as 10, 20, 30 with alpha 0, not as
    // black.
    EXPECT_EQ(palette.getRGBA(), expected);

    Image grey;
    ASSERT_TRUE(grey.initWithImageData(kGreyPng.data(), kGreyPng.size()));
    EXPECT_EQ(grey.getRGBA(), (std::vector<uint8_t>{0x40, 0x40, 0x40, 255, 0xc0, 0xc0, 0xc0, 255}));
}

TEST_F(ImageServices, AnythingThatIsNotAnImageIsRefusedWithOneLogLineAndLeavesTheImageEmpty) {
    // Cut inside a chunk: SDL_image alone would spin on this one.
    std::vector<uint8_t> truncated(kPalettePng.begin(), kPalettePng.begin() + 70);
    // The closing IEND chunk takes 12 bytes: length, type and checksum of four each, with no data.
    std::vector<uint8_t> noEnd(kPalettePng.begin(), kPalettePng.end() - 12);
    std::vector<uint8_t> giant = kPalettePng;
    giant[17] = 0x10; // width 0x100003: the decoder would try to allocate it
    std::vector<uint8_t> badCrc = kPalettePng;
    badCrc[30] ^= 0xff; // IHDR checksum
    std::vector<uint8_t> badData = kPalettePng;
    badData[90] ^= 0x5a; // inside the compressed pixels
    std::vector<uint8_t> signatureOnly(kPalettePng.begin(), kPalettePng.begin() + 8);
    std::vector<uint8_t> junk;
    for (int i = 0; i < 4096; ++i) {
        // The unsigned constant makes the whole product unsigned, so it wraps instead of
        // overflowing, and the shift brings better mixed bits down into the byte.
        junk.push_back(static_cast<uint8_t>((i * 2654435761u) >> 13));
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {{"empty", {}},
                                     {"junk", junk},
                                     {"signature only", signatureOnly},
                                     {"truncated", truncated},
                                     {"bad checksum", badCrc},
                                     {"damaged pixels", badData},
                                     {"no end chunk", noEnd},
                                     {"giant header", giant}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        // A good picture is loaded first, so that an empty image afterwards proves the refusal
        // cleared the old pixels.
        ASSERT_TRUE(image.initWithImageData(kGreyPng.data(), kGreyPng.size()));
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_TRUE(image.getRGBA().empty());
        EXPECT_EQ(eng::LogCapture::take().size(), 1u);
    }
    Image image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageFile("no-such-image.png"));
    EXPECT_EQ(eng::LogCapture::take().size(), 2u);
    uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(image.initWithRawRGBA(nullptr, 1, 1));
    EXPECT_FALSE(image.initWithRawRGBA(pixel, 0, 1));
    EXPECT_FALSE(image.initWithRawRGBA(pixel, 1, -1));
    EXPECT_FALSE(image.saveToPNG(dir / "empty.png")) << "an empty image has nothing to save";
    // The image is valid this time, so the missing folder is the only cause of the failure.
    ASSERT_TRUE(image.initWithRawRGBA(pixel, 1, 1));
    EXPECT_FALSE(image.saveToPNG(dir / "no/such/folder/x.png"));
}

TEST_F(ImageServices, ATextureCopiesTheImageAndFreesItsBackendHandleOnce) {
    // Static so that the lambda below can reach it without a capture. It keeps its contents if the
    // test runs again in one process, hence the clear.
    static std::vector<void*> freed;
    freed.clear();
    Texture::BackendDeleter previous =
        Texture::setBackendDeleter([](void* handle) { freed.push_back(handle); });
    std::vector<uint8_t> pixels = pattern(4, 2);
    Image image;
    ASSERT_TRUE(image.initWithRawRGBA(pixels.data(), 4, 2));
    size_t liveBefore = Texture::getLiveCount();
    // Only their addresses are used, as handles that can be told apart.
    int a = 0, b = 0, c = 0;
    {
        Texture* texture = Texture::createWithImage(image);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 4);
        EXPECT_EQ(texture->getPixelsHigh(), 2);
        EXPECT_EQ(texture->getRGBA(), pixels);
        EXPECT_FALSE(texture->isRenderTarget());
        texture->setBackendHandle(&a);
        texture->setBackendHandle(&a); // the same handle again is not a replacement
        EXPECT_TRUE(freed.empty());
        texture->setBackendHandle(&b);
        EXPECT_EQ(freed, std::vector<void*>{&a});
        // The first call frees b and clears the handle, so the second has nothing left to free.
        texture->releaseBackendHandle();
        texture->releaseBackendHandle();
        EXPECT_EQ(freed, (std::vector<void*>{&a, &b}));
        EXPECT_EQ(texture->getBackendHandle(), nullptr);

        Texture* target = Texture::createRenderTarget(8, 6);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->isRenderTarget());
        EXPECT_TRUE(target->getRGBA().empty());
        target->setBackendHandle(&c);
        texture->setBackendHandle(&a);
        // At this point texture holds a and target holds c, so the list grows from two entries to
        // four.
        Texture::releaseAllBackendHandles(); // what the renderer does before it goes away
        EXPECT_EQ(freed.size(), 4u);
        EXPECT_EQ(target->getBackendHandle(), nullptr);
        // target takes a handle again after the mass release while texture stays without one, so
        // draining the pool adds just one entry, the fifth.
        target->setBackendHandle(&c);
        EXPECT_EQ(Texture::getLiveCount(), liveBefore + 2);
    }
    eng::AutoreleasePool::getInstance().clear(); // the destructor frees the handle it still holds
    EXPECT_EQ(freed.size(), 5u);
    EXPECT_EQ(freed.back(), &c);
    EXPECT_EQ(Texture::getLiveCount(), liveBefore);

    EXPECT_EQ(Texture::createWithImage(Image()), nullptr);
    EXPECT_EQ(Texture::createRenderTarget(0, 5), nullptr);
    EXPECT_EQ(Texture::createRenderTarget(5, -1), nullptr);
    Texture::setBackendDeleter(previous);
}

TEST_F(ImageServices, ATexturesSizeInPointsFollowsTheContentScale) {
    eng::Director* director = eng::Director::getInstance();
    eng::Size savedSize = director->getWinSize();
    float savedScale = director->getContentScaleFactor();
    Texture* target = Texture::createRenderTarget(64, 30);
    ASSERT_NE(target, nullptr);
    // 64 x 30 pixels at scale 2 make 32 x 15 points. The scale changes after the texture exists,
    // so its size in points cannot be fixed at creation.
    director->setScreen(savedSize, 2.0f);
    EXPECT_EQ(target->getContentSize(), eng::Size(32, 15));
    director->setScreen(savedSize, 1.0f);
    EXPECT_EQ(target->getContentSize(), eng::Size(64, 30));
    // The director is shared, so its scale is put back for the tests that follow.
    director->setScreen(savedSize, savedScale);
}

TEST_F(ImageServices, TheTextureCacheLoadsAFileOnceAndReplacesByKey) {
    std::vector<uint8_t> pixels = pattern(2, 2);
    Image image;
    ASSERT_TRUE(image.initWithRawRGBA(pixels.data(), 2, 2));
    ASSERT_TRUE(image.saveToPNG(dir / "center_point.png"));
    writeFile(dir / "not_an_image.png", "hello");
    eng::FileUtils::getInstance().setSearchPaths({dir.path()});
    TextureCache& cache = TextureCache::getInstance();

    Texture* first = cache.addImage("center_point.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.addImage("center_point.png"), first);
    EXPECT_EQ(cache.getTextureForKey("center_point.png"), first);
    EXPECT_EQ(first->getRGBA(), pixels);
    EXPECT_TRUE(eng::LogCapture::take().empty());

    // One name has no file and the other has a file that does not decode; each failure costs one
    // log line.
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_EQ(eng::LogCapture::take().size(), 1u);
    EXPECT_EQ(cache.addImage("not_an_image.png"), nullptr);
    EXPECT_EQ(eng::LogCapture::take().size(), 1u);
    EXPECT_EQ(cache.getTextureForKey("missing.png"), nullptr);

    // A new image under a key replaces the old texture; a holder keeps the old one alive.
    Texture* sheet = cache.addImage(image, "services-test-sheet");
    ASSERT_NE(sheet, nullptr);
    sheet->retain();
    std::vector<uint8_t> other = pattern(3, 1);
    Image replacement;
    ASSERT_TRUE(replacement.initWithRawRGBA(other.data(), 3, 1));
    Texture* replaced = cache.addImage(replacement, "services-test-sheet");
    ASSERT_NE(replaced, sheet);
    EXPECT_EQ(cache.getTextureForKey("services-test-sheet"), replaced);
    eng::AutoreleasePool::getInstance().clear();
    // The one reference left is the test's own: the cache gave its up on replacement and the pool
    // on draining.
    EXPECT_EQ(sheet->getReferenceCount(), 1u);
    EXPECT_EQ(sheet->getPixelsWide(), 2);
    sheet->release();
    EXPECT_EQ(cache.addImage(Image(), "services-test-empty"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("services-test-empty"), nullptr);

    // Counted after the pool was drained, when the cache alone holds these two textures, so
    // removing each frees it at once. The unknown key changes nothing: two fewer, not three.
    size_t live = Texture::getLiveCount();
    cache.removeTextureForKey("services-test-sheet");
    cache.removeTextureForKey("center_point.png");
    cache.removeTextureForKey("never-added");
    EXPECT_EQ(Texture::getLiveCount(), live - 2);
    EXPECT_EQ(cache.getTextureForKey("center_point.png"), nullptr);
}

} // namespace
