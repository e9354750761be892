// The sound layer follows the engine's audio sources on a real SDL_mixer device (the dummy
// driver, so it runs without a sound card).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/audio.h"
#include "desktop/music_stream.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qb {
namespace {

// The volumes of the channels that play now.
std::vector<int> channels() {
    std::vector<int> v;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) v.push_back(Mix_Volume(ch, -1));
    return v;
}

class AudioTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override {
        AudioClips::loadManifest(QB_SOURCE_DIR "/assets/audio/clips.json");
        audio_.open(QB_SOURCE_DIR "/assets/audio");
        ASSERT_TRUE(audio_.hasDevice());
        obj_ = engine_.createObject("speaker");
        src_ = obj_->addComponent<AudioSource>();
        // Long clips, so none ends by itself while a test looks.
        src_->clip = "music_level2";
    }
    void frame(float effects = 1.f) {
        engine_.step(1.f / 60.f);
        audio_.update(engine_, effects);
    }
    // The volumes of what sounds now: the channels and the streamed music.
    std::vector<int> playing() {
        std::vector<int> v = channels();
        if (audio_.streamedVolume() >= 0) v.push_back(audio_.streamedVolume());
        return v;
    }

    Engine engine_;
    Audio audio_;
    GameObject* obj_ = nullptr;
    AudioSource* src_ = nullptr;
};

TEST_F(AudioTest, PlayStartsTheClipOnceAndStopSilencesIt) {
    frame();
    EXPECT_TRUE(playing().empty());
    src_->play();
    frame();
    EXPECT_EQ(playing().size(), 1u);
    src_->play();  // from the start again, on its own channel: still one sound
    frame();
    EXPECT_EQ(playing().size(), 1u);
    frame();
    EXPECT_EQ(playing().size(), 1u);
    src_->stop();
    frame();
    EXPECT_TRUE(playing().empty());
}

TEST_F(AudioTest, VolumeFollowsTheSourceTheEffectsSettingAndMute) {
    const struct {
        bool loop;
        float volume, effects;
        bool mute;
        int expect;
    } cases[] = {
        {false, 1.f, 1.f, false, MIX_MAX_VOLUME},
        {false, 0.5f, 1.f, false, 64},
        {false, 1.f, 0.25f, false, 32},  // effects are scaled by the setting
        {true, 0.5f, 0.25f, false, 64},  // music keeps its own volume
        {false, 1.f, 1.f, true, 0},
        {true, 1.f, 1.f, true, 0},
    };
    for (const auto& c : cases) {
        src_->stop();
        frame();
        src_->loop = c.loop;
        src_->volume = c.volume;
        src_->mute = c.mute;
        src_->play();
        frame(c.effects);
        ASSERT_EQ(playing().size(), 1u);
        EXPECT_EQ(playing()[0], c.expect) << c.loop << " " << c.volume << " " << c.effects;
    }
    // A change while it plays reaches the channel (the music slider).
    src_->mute = false;
    src_->volume = 0.75f;
    frame();
    EXPECT_EQ(playing(), std::vector<int>{96});
}

TEST_F(AudioTest, OneShotsOverlapOnChannelsOfTheirOwn) {
    src_->playOneShot("music_level1", 0.5f);
    src_->playOneShot("music_level3");
    frame(0.5f);
    std::vector<int> v = playing();
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int>{32, 64}));
    src_->stop();  // stops the one-shots too
    frame();
    EXPECT_TRUE(playing().empty());
}

TEST_F(AudioTest, ASourceThatGoesAwayFallsSilent) {
    src_->loop = true;
    src_->play();
    frame();
    ASSERT_EQ(playing().size(), 1u);
    obj_->setActive(false);
    frame();
    EXPECT_TRUE(playing().empty());

    obj_->setActive(true);
    src_->play();
    frame();
    ASSERT_EQ(playing().size(), 1u);
    engine_.destroy(obj_);
    frame();
    EXPECT_TRUE(playing().empty());
}

TEST_F(AudioTest, AMissingClipLogsOnceAndPlaysNothing) {
    clearLog();
    src_->clip = "no_such_clip";
    for (int i = 0; i < 3; ++i) {
        src_->play();
        frame();
    }
    EXPECT_TRUE(playing().empty());
    const auto& lines = logLines();
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("no_such_clip") != std::string::npos; }),
              1);
}

TEST_F(AudioTest, MusicStreamsFromTheSourceThatCanBeHeard) {
    AudioSource* other = engine_.createObject("other")->addComponent<AudioSource>();
    for (AudioSource* s : {src_, other}) s->loop = true;
    other->clip = "music_menu";
    src_->play();
    other->play();
    other->mute = true;
    frame();
    EXPECT_EQ(audio_.streamed(), src_);
    EXPECT_TRUE(channels().empty()) << "music is never decoded onto a channel";
    EXPECT_EQ(audio_.clipsLoaded(), 0u);

    // Muted while nothing else can be heard (a paused level): it keeps the stream, unheard.
    src_->mute = true;
    frame();
    EXPECT_EQ(audio_.streamed(), src_);
    EXPECT_EQ(audio_.streamedVolume(), 0);
    // Another music that can be heard takes the stream, and gives it back when it falls silent.
    other->mute = false;
    frame();
    EXPECT_EQ(audio_.streamed(), other);
    EXPECT_EQ(audio_.streamedVolume(), MIX_MAX_VOLUME);
    src_->mute = false;
    other->stop();
    frame();
    EXPECT_EQ(audio_.streamed(), src_);
    src_->stop();
    frame();
    EXPECT_EQ(audio_.streamed(), nullptr);
}

TEST_F(AudioTest, EffectClipsAreFreedWhenTheSceneChangesUnlessStillSounding) {
    engine_.registerScene("next", [](Engine&) {});
    src_->playOneShot("btn_sound");
    src_->playOneShot("music_level1");  // long: still sounding after the change
    frame();
    EXPECT_EQ(audio_.clipsLoaded(), 2u);
    SDL_Delay(300);  // the device plays in real time: btn_sound (0.09 s) is over
    frame();
    engine_.dontDestroyOnLoad(obj_);
    engine_.loadSceneNow("next");
    frame();
    EXPECT_EQ(audio_.clipsLoaded(), 1u);
}

// The stream decodes each music file exactly as SDL does when it reads the file whole, from the
// start, after a jump into the middle, and round the loop's end.
TEST(MusicStream, DecodesAsSdlDoesFromAnyPointAndLoops) {
    for (const char* clip : {"music_menu", "music_level1", "siren"}) {
        SCOPED_TRACE(clip);
        const std::string path = std::string(QB_SOURCE_DIR "/assets/audio/") + clip + ".wav";
        SDL_AudioSpec format;
        Uint8* raw = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &raw, &bytes), nullptr) << SDL_GetError();
        const std::vector<Sint16> whole(reinterpret_cast<Sint16*>(raw),
                                        reinterpret_cast<Sint16*>(raw) + bytes / 2);
        SDL_FreeWAV(raw);

        MusicStream stream;
        std::string error;
        ASSERT_TRUE(stream.open(path, format.freq, AUDIO_S16SYS, 1, &error)) << error;
        EXPECT_NEAR(stream.length(), static_cast<double>(whole.size()) / format.freq, 1e-9);
        std::vector<Sint16> decoded, block;
        while (decoded.size() < whole.size() + 3000) {
            ASSERT_TRUE(stream.decodeBlock(&block));
            decoded.insert(decoded.end(), block.begin(), block.end());
        }
        ASSERT_TRUE(std::equal(whole.begin(), whole.end(), decoded.begin()));
        EXPECT_TRUE(std::equal(decoded.begin() + static_cast<long>(whole.size()), decoded.end(),
                               whole.begin()))
            << "after the end it starts again";
    }
}

// A copy of a music file's first `bytes` bytes, with the 16-bit word at `at` set to `word`.
std::string damagedCopy(const char* name, std::size_t bytes, std::size_t at = 0, int word = -1) {
    SDL_RWops* in = SDL_RWFromFile(QB_SOURCE_DIR "/assets/audio/music_menu.wav", "rb");
    std::vector<Uint8> data(bytes);
    data.resize(SDL_RWread(in, data.data(), 1, bytes));
    SDL_RWclose(in);
    if (word >= 0) {
        data[at] = static_cast<Uint8>(word & 0xff);
        data[at + 1] = static_cast<Uint8>(word >> 8);
    }
    const std::string path = testing::TempDir() + name;
    SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
    SDL_RWwrite(out, data.data(), 1, data.size());
    SDL_RWclose(out);
    return path;
}

TEST(MusicStream, RefusesWhatIsNotAPlayableWav) {
    const std::string dir = QB_SOURCE_DIR "/assets/";
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {dir + "audio/no_such_clip.wav",
         "the music file cannot be read (No such file or directory)"},
        {dir + "audio/clips.json", "not a WAV file"},
        {damagedCopy("cut_in_header.wav", 30), "no format chunk"},
        {damagedCopy("cut_in_data_header.wav", 56), "no data chunk"},
        {damagedCopy("cut_after_data_header.wav", 60), "no sound in it"},
        {damagedCopy("mp3_tag.wav", 4096, 20, 0x55),
         "not 16-bit PCM or 4-bit IMA ADPCM in one or two channels"},
        {damagedCopy("odd_blocks.wav", 4096, 32, 7),
         "an IMA ADPCM block size that does not hold whole groups"},
    };
    for (const auto& c : cases) {
        MusicStream stream;
        std::string error;
        EXPECT_FALSE(stream.open(c.path, 44100, AUDIO_S16SYS, 2, &error)) << c.path;
        // Every error names the file.
        EXPECT_EQ(error, c.path + ": " + c.error);
    }
}

// The music loops as SDL decodes them: long enough not to wear over a level, with sections
// (the second half is not the first again), and joined without a click at the loop point.
TEST(MusicLoops, LastAtLeast45SecondsChangeAlongTheWayAndJoinSeamlessly) {
    for (const char* clip : {"music_menu", "music_level1", "music_level2", "music_level3"}) {
        SCOPED_TRACE(clip);
        const std::string path = std::string(QB_SOURCE_DIR "/assets/audio/") + clip + ".wav";
        SDL_AudioSpec wavFormat;
        Uint8* raw = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &wavFormat, &raw, &bytes), nullptr) << SDL_GetError();
        ASSERT_EQ(wavFormat.format, AUDIO_S16SYS);
        ASSERT_EQ(wavFormat.channels, 1);
        const auto* s = reinterpret_cast<const Sint16*>(raw);
        const std::size_t n = bytes / 2;
        EXPECT_GE(static_cast<double>(n) / wavFormat.freq, 45.0);

        // Loudness of each 1.875-second bar: a loop of one repeated section would give a second
        // half equal to the first; the breakdown makes some bars clearly quieter than others.
        const std::size_t bar = static_cast<std::size_t>(wavFormat.freq * 1.875);
        std::vector<double> energy;
        for (std::size_t b = 0; b + bar <= n; b += bar) {
            double e = 0;
            for (std::size_t i = b; i < b + bar; ++i) e += double(s[i]) * s[i];
            energy.push_back(e / bar);
        }
        ASSERT_GE(energy.size(), 24u);
        const auto [lo, hi] = std::minmax_element(energy.begin(), energy.end());
        EXPECT_LT(*lo, *hi * 0.7);
        double diff = 0, total = 0;
        for (std::size_t i = 0; i < n / 2; ++i) {
            diff += std::abs(double(s[i]) - s[i + n / 2]);
            total += std::abs(double(s[i]));
        }
        EXPECT_GT(diff, total * 0.3);

        // The step from the last sample to the first is no larger than the steps inside it.
        std::vector<int> steps;
        for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        EXPECT_LE(std::abs(s[0] - s[n - 1]), steps[steps.size() * 99 / 100]);
        SDL_FreeWAV(raw);
    }
}

}  // namespace
}  // namespace qb
