#pragma once
// Plays what the engine's audio sources ask for, through SDL2_mixer. Each frame it follows every
// source: a new play() starts the source's clip on a channel of its own (looping when the source
// loops), one-shots go to free channels, volumes follow the sources, and a source that stopped,
// went inactive or was destroyed falls silent. Without an audio device everything is silent and
// nothing fails.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/object.h"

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

  private:
    struct Tracked {
        Ref<AudioSource> source;
        std::uint64_t serial = 0;
        int channel = -1;                                  // the source's own clip
        std::uint64_t playback = 0;                        // the id of that playback on the channel
        std::vector<std::pair<int, std::uint64_t>> shots;  // one-shot channels and playbacks
    };
    Mix_Chunk* clip(const std::string& name);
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
};

}  // namespace qb
