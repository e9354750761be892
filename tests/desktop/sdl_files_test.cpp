// The front end reads every file through SDL's file functions with the engine reader's rules: a
// regular file is read whole, and what is no file or too large is refused at once with the same
// line the engine's reader gives; sound clips and music, which SDL once opened as it found them,
// go the same way, so a named pipe or /dev/zero given as a sound holds nothing up.
#include "desktop/sdl_files.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "desktop/audio.h"
#include "desktop/music_stream.h"
#include "desktop/picture_cache.h"
#include "desktop/preferred_language.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/settings.h"

namespace qb {
namespace {

constexpr FileKind kSmall{"test file", 16};

TEST(SdlFileSource, ReadsARegularFileWholeUpToItsKindsSize) {
    test::TempDir dir;
    SdlFileSource sdl;
    for (const std::string& bytes : {std::string(), std::string("a\0b", 3), std::string(16, 'x')}) {
        test::writeBytes(dir.file("f"), bytes);
        const FileRead read = sdl.read(dir.file("f"), kSmall);
        EXPECT_TRUE(read) << read.error;
        EXPECT_EQ(read.bytes, bytes);
        EXPECT_TRUE(sdl.exists(dir.file("f")));
    }
}

TEST(SdlFileSource, RefusesWhatIsNoFileOrTooLargeAsTheSystemReaderDoes) {
    test::TempDir dir;
    const test::UnreadablePaths paths(dir.path(), kSmall.name, kSmall.maxBytes);
    SdlFileSource sdl;
    SystemFileSource system;
    for (const auto& c : paths.cases()) {
        SCOPED_TRACE(c.path);
        const FileRead read = sdl.read(c.path, kSmall);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error, c.path + ": the test file cannot be read (" + c.reason + ")");
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_EQ(read.error, system.read(c.path, kSmall).error);
        // Only the file too large to read is a file.
        EXPECT_EQ(sdl.exists(c.path), c.path == paths.tooLarge());
        std::string error;
        EXPECT_EQ(openSdlFile(c.path, kSmall, &error), nullptr);
        EXPECT_EQ(error, read.error);
    }
}

TEST(SdlFileSource, OnceInstalledEveryReadOfTheGameGoesThroughIt) {
    // A source that counts what it is asked for, over SDL's.
    struct Counting : SdlFileSource {
        FileRead read(const std::string& path, const FileKind& kind) override {
            paths.push_back(path);
            return SdlFileSource::read(path, kind);
        }
        std::vector<std::string> paths;
    } counting;
    FileSource::install(&counting);
    const std::string manifest = QB_SOURCE_DIR "/assets/audio/clips.json";
    AudioClips::loadManifest(manifest);
    FileSource::install(nullptr);
    EXPECT_EQ(counting.paths, std::vector<std::string>{manifest});
    EXPECT_GT(AudioClips::length("music_menu"), 40.f);
}

// Clips and music named by a folder of stand-ins: each sound is a pipe, /dev/zero or a file too
// large, and each is refused with its line while the game goes on.
TEST(SoundFiles, APipeOrADeviceAsAClipOrAsMusicIsRefusedAtOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir dir;
    const test::NamedPipe pipe(dir.file("pipe.wav"));
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.wav"));

    std::string error;
    MusicStream fromPipe;
    EXPECT_FALSE(fromPipe.open(pipe.path(), 44100, AUDIO_S16SYS, 2, &error));
    EXPECT_EQ(error, pipe.path() + ": the music file cannot be read (a named pipe, not a file)");
    MusicStream fromZero;
    EXPECT_FALSE(fromZero.open(dir.file("zero.wav"), 44100, AUDIO_S16SYS, 2, &error));
    EXPECT_EQ(error,
              dir.file("zero.wav") + ": the music file cannot be read (a device, not a file)");

    setLogEcho(false);
    clearLog();
    Engine engine;
    Audio audio;
    audio.open(dir.path());
    ASSERT_TRUE(audio.hasDevice());
    GameObject* obj = engine.createObject("speaker");
    for (const char* clip : {"pipe", "zero"}) {
        AudioSource* src = obj->addComponent<AudioSource>();
        src->clip = clip;
        src->play();
    }
    engine.step(1.f / 60.f);
    audio.update(engine, 1.f);
    EXPECT_EQ(audio.clipsLoaded(), 0u);
    const std::vector<std::string> lines = logLines();
    setLogEcho(true);
    for (const std::string& want :
         {"Sound clip 'pipe' cannot be played: " + pipe.path() +
              ": the sound clip cannot be read (a named pipe, not a file)",
          "Sound clip 'zero' cannot be played: " + dir.file("zero.wav") +
              ": the sound clip cannot be read (a device, not a file)"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
}

// The desktop's folders come from SDL, which follows $XDG_DATA_HOME (so each window test gets its
// own): the store stays where the game always kept it, the player's settings file is read from
// its old place until the app folder holds one, and the picture cache goes beside the store.
TEST(AppFolders, TheStoreAndSettingsOfAPlayerAreFoundAfterTheMoveToSdlsFolder) {
    test::TempDir dir;
    test::ScopedEnv data("XDG_DATA_HOME", dir.file("data").c_str());
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config").c_str());
    const std::string oldStore = defaultPrefsPath(), oldSettings = userSettingsPath();
    EXPECT_EQ(oldStore, dir.file("data/quobblet/prefs.sqlite"));
    std::filesystem::create_directories(dir.file("config/quobblet"));
    test::writeBytes(oldSettings, "[display]\nwidth = 1024\n");
    {
        PrefStore before;
        ASSERT_TRUE(before.open(oldStore));
        ASSERT_TRUE(before.setInt("Total_Stars", 31));
        ASSERT_TRUE(before.commit());
    }

    const AppFolders folders = sdlAppFolders();
    EXPECT_EQ(folders.data, dir.file("data/quobblet/"));
    EXPECT_EQ(folders.cache, dir.file("data/quobblet/cache/"));
    setAppFolders(folders);
    struct Unset {
        ~Unset() { setAppFolders({}); }
    } unset;
    EXPECT_EQ(defaultPrefsPath(), oldStore);
    PrefStore after;
    ASSERT_TRUE(after.open(defaultPrefsPath()));
    EXPECT_EQ(after.getInt("Total_Stars"), 31);
    EXPECT_EQ(pictureCacheDir(), dir.file("data/quobblet/cache/pictures"));

    EXPECT_EQ(userSettingsPath(), oldSettings);
    Settings settings;
    settings.loadDefaults(defaultSettingsPath());
    ASSERT_TRUE(settings.loadUser(userSettingsPath()));
    EXPECT_EQ(settings.getInt("display.width"), 1024);
    test::writeBytes(folders.data + "settings.toml", "");
    EXPECT_EQ(userSettingsPath(), folders.data + "settings.toml");
}

TEST(PreferredLanguage, ComesFromTheLocalesSdlReports) {
    const struct {
        const char* lang;
        const char* language;
        const char* expect;
    } cases[] = {
        {"es_ES.UTF-8", nullptr, "Spanish"},
        {"pt_BR", nullptr, "Portuguese"},
        {nullptr, "de:fr", "German"},
        {"xx_YY", nullptr, "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        test::ScopedEnv lang("LANG", c.lang);
        test::ScopedEnv language("LANGUAGE", c.language);
        EXPECT_EQ(preferredLanguage(), c.expect);
    }
}

}  // namespace
}  // namespace qb
