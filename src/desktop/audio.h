#pragma once
// Plays what the engine's audio sources ask for, through SDL2_mixer. Each frame it follows every
// source: a new play() starts the source's clip on a channel of its own, one-shots go to free
// channels, volumes follow the sources, and a source that stopped, went inactive or was destroyed
// falls silent. A looping source is music: it is streamed from its file, never decoded whole,
// and one stream plays at a time (the one that can be heard; the game mutes the music it does not
// want). Effect clips are decoded when first played and freed when a scene ends, unless they are
// still sounding. Without an audio device everything is silent and nothing fails.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/object.h"

#include "desktop/music_stream.h"

struct Mix_Chunk;

namespace qb {

class Engine;
class AudioSource;

class Audio {
  public:
    Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio();

    // Opens the device (the dummy driver when there is no sound card). `clipDir` holds
    // <clip>.wav files.
    void open(const std::string& clipDir);
    bool hasDevice() const { return device_; }
    // `effectsVolume` scales every source that does not loop (0..1).
    void update(Engine& engine, float effectsVolume);
    // Holds every sound where it is (the app in the background) and lets it go on.
    void pause(bool paused);
    // The effect clips decoded now; the source whose music streams (null: none) and its volume
    // (0..MIX_MAX_VOLUME; -1 while nothing streams).
    std::size_t clipsLoaded() const { return clips_.size(); }
    const AudioSource* streamed() const { return music_.source; }
    int streamedVolume() {
        std::lock_guard<std::mutex> lock(streamLock_);
        return stream_ ? streamVolume_ : -1;
    }

  private:
    struct Tracked {
        Ref<AudioSource> source;
        std::uint64_t serial = 0;
        int channel = -1;                                  // the source's own clip
        std::uint64_t playback = 0;                        // the id of that playback on the channel
        std::vector<std::pair<int, std::uint64_t>> shots;  // one-shot channels and playbacks
        std::uint64_t startedMs = 0;  // when its music's play() was seen, for where to resume it
        float gain = 0.f;
    };
    Mix_Chunk* clip(const std::string& name);
    std::string pathOf(const std::string& clip) const { return dir_ + "/" + clip + ".wav"; }
    // Streams the music of the source that can be heard (or the one streaming, while none can).
    void followMusic();
    void stopMusic();
    // After a scene change: frees the clips no channel plays.
    void freeUnusedClips();
    // Starts a chunk on a free channel; returns the channel and sets *playback, or -1.
    int start(Mix_Chunk* chunk, bool loop, float volume, std::uint64_t* playback);
    void halt(int channel, std::uint64_t playback);
    bool owns(int channel, std::uint64_t playback) const;
    void silence(Tracked& t);

    bool device_ = false;
    std::string dir_;
    std::map<std::string, Mix_Chunk*> clips_;
    std::set<std::string> missing_;
    std::map<const AudioSource*, Tracked> tracked_;
    std::map<int, std::uint64_t> owner_;  // channel -> the playback that last started on it
    std::uint64_t nextPlayback_ = 0;
    // The music the device's thread plays, through the mixer's music hook; switched and turned
    // under the lock.
    static void mixMusic(void* self, std::uint8_t* out, int len);
    struct Music {
        const AudioSource* source = nullptr;
        std::uint64_t serial = 0;
    } music_;
    std::mutex streamLock_;
    std::unique_ptr<MusicStream> stream_;
    int streamVolume_ = 0;
    bool paused_ = false;
    std::string scene_;
};

}  // namespace qb
