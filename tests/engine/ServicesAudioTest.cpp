/*
 * Tests the audio layer at two levels: a mixer backend that decodes files and plays them on an SDL
 * device, and the AudioEngine singleton that hands each call to its current backend. The mixer
 * tests write small sound files into a temporary folder, then judge the backend by its load and
 * play counts and by the captured log lines. The engine tests need no device, because with a null
 * backend the engine records its calls and the tests read them back. The engine outlives each
 * test, so those tests first reset the backend and drain what is already recorded.
 */
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/AudioEngine.h"
#include "engine/MixerAudioBackend.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Log.h"

using eng::AudioEngine;
using eng::MixerAudioBackend;
using eng::RecordingAudioBackend;
using services_test::TempDir;
using services_test::writeFile;

namespace {

// A short mono 16-bit WAV (a 440 Hz square wave). SDL_mixer recognises a chunk by its bytes,
// not its name, so it can stand in for an effect file of any extension.
std::string makeWav(int samples = 2205) {
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    auto put16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t rate = 22050;
    // Two bytes per mono sample: the default 2205 samples give 4410 data bytes, a tenth of a
    // second at 22050 Hz.
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    std::string wav = "RIFF";
    // A RIFF size leaves out its own first 8 bytes. The other header fields take 36, so 4410 data
    // bytes give 4446 here and a file of 4454 bytes.
    put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, dataBytes);
    for (int i = 0; i < samples; ++i) {
        // The sign flips every 25 samples, so a full wave is 50 samples, or 441 Hz at this rate.
        // The cast keeps the two's complement bits of -8000, which a 16-bit WAV expects.
        put16(wav, static_cast<uint16_t>((i / 25) % 2 ? 8000 : -8000));
    }
    return wav;
}

// The mixer tests need the dummy device unless a developer picked another one on purpose.
class MixerAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a value that is already set, which is what lets a developer's
        // own choice through.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        writeFile(assets / "sound/sound_7.mp3", makeWav());
        writeFile(assets / "sound/sound_8.mp3", makeWav(1000));
        // The file exists, so looking it up succeeds and the failure comes from decoding; a name
        // with no file tests the other failure.
        writeFile(assets / "sound/broken.mp3", std::string(500, 'z'));
        // With both the folder and its sound subfolder searched, "sound_7.mp3" and
        // "sound/sound_7.mp3" lead to the same file.
        eng::FileUtils::getInstance().setSearchPaths({assets.path(), assets / "sound"});
        eng::LogCapture::start();
        eng::LogCapture::setQuiet(true);
    }
    void TearDown() override {
        eng::LogCapture::setQuiet(false);
        eng::LogCapture::stop();
    }
    services_test::SearchPathGuard guard;
    TempDir assets;
};

TEST_F(MixerAudio, ThePreloadNameAndThePlayNameShareOneDecodedEffect) {
    MixerAudioBackend mixer;
    EXPECT_FALSE(mixer.isDeviceOpen()) << "the device opens on first use, not at construction";
    mixer.preloadEffect("sound_7.mp3");
    ASSERT_TRUE(mixer.isDeviceOpen()) << testing::PrintToString(eng::LogCapture::take());
    EXPECT_EQ(mixer.getLoadCount(), 1);
    mixer.playEffect("sound/sound_7.mp3", false, 1.0f, 0.0f, 1.0f);
    mixer.playEffect("sound/sound_7.mp3", false, 1.0f, -0.5f, 0.25f);
    EXPECT_EQ(mixer.getLoadCount(), 1) << "the same resolved file decodes once";
    EXPECT_EQ(mixer.getPlayCount(), 2);
    mixer.playEffect("sound/sound_8.mp3", false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(mixer.getLoadCount(), 2);
    EXPECT_TRUE(eng::LogCapture::take().empty());
    // Destroyed while the effects still play: channels stop before their chunks are freed
    // (the sanitizer build catches the other order).
}

TEST_F(MixerAudio, TheDeviceMixesPlayedEffectsToTheirEnd) {
    MixerAudioBackend mixer;
    // Asking for the decoded samples loads the file without playing it, so the play count below
    // starts from zero.
    const eng::EffectSamples* decoded = mixer.getDecodedEffect("sound/sound_7.mp3");
    ASSERT_NE(decoded, nullptr) << testing::PrintToString(eng::LogCapture::take());
    // 2205 frames at 22050 Hz, converted to the device's 44100 Hz stereo.
    EXPECT_NEAR(static_cast<double>(decoded->frameCount()), 4410.0, 64.0);
    // Stereo frames are stored as left and right samples together, hence two values per frame.
    EXPECT_EQ(decoded->frames.size(), 2 * decoded->frameCount());
    for (int i = 0; i < 3; ++i) {
        mixer.playEffect("sound/sound_7.mp3", false, 1.0f, 0.0f, 1.0f);
    }
    EXPECT_EQ(mixer.getPlayCount(), 3);
    // The device's thread takes the mixed blocks in real time: the tenth of a second ends soon.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline turns a device that never takes a block into a failed check instead of a test
    // that hangs.
    while (mixer.getActiveVoices() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(mixer.getActiveVoices(), 0) << "the device never mixed the effect";
    const eng::EffectMixer::Stats stats = mixer.getMixStats();
    // A play may start its own voice or be merged into another one. How the three divide depends
    // on timing, so only the sum is fixed.
    EXPECT_EQ(stats.started + stats.merged, 3);
    // The wave peaks at 8000 of 32768, about 0.24 of full scale, so even one unmerged copy passes
    // 0.2 while silence does not.
    EXPECT_GT(stats.loudestMix, 0.2f);
}

TEST_F(MixerAudio, AMissingOrUndecodableEffectIsSilentWithOneLogLine) {
    MixerAudioBackend mixer;
    // Nine calls on two bad names must give two lines, so a failure has to be remembered per file,
    // and shared between preload and play.
    for (int i = 0; i < 3; ++i) {
        mixer.playEffect("sound/sound_99.mp3", false, 1.0f, 0.0f, 1.0f);
        mixer.preloadEffect("sound/broken.mp3");
        mixer.playEffect("sound/broken.mp3", false, 1.0f, 0.0f, 1.0f);
    }
    std::vector<std::string> lines = eng::LogCapture::take();
    // Stops the test on a wrong count, since the next checks index both lines. Their order follows
    // the first request for each name.
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("sound_99.mp3"), std::string::npos);
    EXPECT_NE(lines[1].find("broken.mp3"), std::string::npos);
    EXPECT_EQ(mixer.getLoadCount(), 0);
    EXPECT_EQ(mixer.getPlayCount(), 0);
}

TEST_F(MixerAudio, ADeviceThatCannotOpenGivesSilenceAndOneLogLine) {
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    // SetUp has already given the variable a value, so there is one to put back.
    std::string saved = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    // Overwrites with 1, as SetUp has already set the variable and 0 would leave the working
    // driver in place.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        MixerAudioBackend mixer;
        mixer.preloadEffect("sound_7.mp3");
        mixer.playEffect("sound/sound_7.mp3", false, 1.0f, 0.0f, 1.0f);
        mixer.playEffect("sound/sound_8.mp3", false, 1.0f, 0.0f, 1.0f);
        EXPECT_FALSE(mixer.isDeviceOpen());
        EXPECT_EQ(mixer.getLoadCount(), 0);
        EXPECT_EQ(mixer.getPlayCount(), 0);
        // Three calls needed the device, yet the failed opening is logged once.
        EXPECT_EQ(eng::LogCapture::take().size(), 1u);
    }
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    // The audio subsystem was given back: a new backend opens the device again.
    MixerAudioBackend again;
    again.playEffect("sound/sound_7.mp3", false, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(again.isDeviceOpen());
    EXPECT_EQ(again.getPlayCount(), 1);
}

TEST_F(MixerAudio, DecodesTheBuiltMp3Effects) {
    std::string built = std::string(VELTRANE_ASSET_DIR) + "/sound/sound_7.mp3";
    if (!std::filesystem::is_regular_file(built)) {
        GTEST_SKIP() << "the asset pipeline has not built " << built;
    }
    // Replaces the fixture's search paths; otherwise the generated WAV of the same name would be
    // found instead of the built MP3.
    eng::FileUtils::getInstance().setSearchPaths(
        {VELTRANE_ASSET_DIR, std::string(VELTRANE_ASSET_DIR) + "/sound"});
    MixerAudioBackend mixer;
    mixer.preloadEffect("sound_7.mp3");
    mixer.playEffect("sound/sound_7.mp3", false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(mixer.getLoadCount(), 1) << testing::PrintToString(eng::LogCapture::take());
    EXPECT_EQ(mixer.getPlayCount(), 1);
}

TEST(AudioEngineBackend, RecordsEffectsInOrderUntilABackendIsSet) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setBackend(nullptr);
    RecordingAudioBackend* recorder = audio.getRecorder();
    ASSERT_NE(recorder, nullptr);
    // Drops plays recorded by earlier tests in this process, so that the list compared below holds
    // this test's calls alone.
    recorder->takePlayed();
    audio.preloadEffect("sound_1.mp3");
    audio.playEffect("sound/sound_20.mp3");
    audio.playEffect("sound/sound_7.mp3");
    audio.playEffect("sound/sound_20.mp3");
    EXPECT_EQ(recorder->takePlayed(),
              (std::vector<std::string>{"sound/sound_20.mp3", "sound/sound_7.mp3", "sound/sound_20.mp3"}));
    EXPECT_TRUE(recorder->takePlayed().empty());
    ASSERT_FALSE(recorder->getPreloaded().empty());
    // Preloads are kept apart from plays and are not drained here, so older entries may come first
    // and just the last one is checked.
    EXPECT_EQ(recorder->getPreloaded().back(), "sound_1.mp3");

    audio.setBackend(eng::createMixerAudioBackend());
    EXPECT_EQ(audio.getRecorder(), nullptr);
    EXPECT_NE(dynamic_cast<MixerAudioBackend*>(&audio.getBackend()), nullptr);
    audio.setBackend(nullptr); // tears the mixer down and goes back to recording
    ASSERT_NE(audio.getRecorder(), nullptr);
    audio.playEffect("sound/sound_3.mp3");
    // Asks the engine for its recorder again instead of using the earlier pointer, which belongs
    // to the time before the mixer was set.
    EXPECT_EQ(audio.getRecorder()->takePlayed(), std::vector<std::string>{"sound/sound_3.mp3"});
}

TEST(AudioEngineBackend, TheRecorderKeepsEveryArgumentOfEachPlay) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setBackend(nullptr);
    RecordingAudioBackend* recorder = audio.getRecorder();
    ASSERT_NE(recorder, nullptr);
    recorder->takePlays();
    // Gives the name alone, so the first expected record also pins the default arguments: no loop,
    // 1.0, 0.0 and 1.0.
    audio.playEffect("sound/sound_20.mp3");
    audio.playEffect("sound/sound_7.mp3", true, 0.5f, -1.0f, 0.25f);
    const std::vector<RecordingAudioBackend::Play> expected = {
        {"sound/sound_20.mp3", false, 1.0f, 0.0f, 1.0f},
        {"sound/sound_7.mp3", true, 0.5f, -1.0f, 0.25f},
    };
    EXPECT_TRUE(recorder->takePlays() == expected);
    // Both takes drain the one list: the names read after a full take find nothing, and the
    // reverse.
    audio.playEffect("sound/sound_3.mp3", true);
    EXPECT_EQ(recorder->takePlayed(), std::vector<std::string>{"sound/sound_3.mp3"});
    EXPECT_TRUE(recorder->takePlays().empty());
    EXPECT_TRUE(recorder->takePlayed().empty());
}

} // namespace
