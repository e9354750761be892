#include "desktop/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

namespace {
constexpr int kChannels = 32;

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

Audio::~Audio() {
    if (!device_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::open(const std::string& clipDir) {
    dir_ = clipDir;
    device_ = openDevice();
    if (!device_) {
        // No sound card (a server, Xvfb): the dummy driver keeps the timing without a sound.
        const std::string reason = SDL_GetError();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        device_ = openDevice();
        logLine(device_ ? "No audio device (" + reason + "); playing silently"
                        : "No audio at all (" + reason + "); the game runs without sound");
    }
    if (device_) Mix_AllocateChannels(kChannels);
}

Mix_Chunk* Audio::clip(const std::string& name) {
    if (name.empty() || missing_.count(name)) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::string path = dir_ + "/" + name + ".wav";
    Mix_Chunk* chunk = std::filesystem::exists(path) ? Mix_LoadWAV(path.c_str()) : nullptr;
    if (!chunk) {
        logLine("Sound clip '" + name + "' cannot be played: " + path +
                " is missing or unreadable");
        missing_.insert(name);
        return nullptr;
    }
    return clips_[name] = chunk;
}

int Audio::start(Mix_Chunk* chunk, bool loop, float volume, std::uint64_t* playback) {
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) return -1;  // every channel busy: the sound is skipped
    Mix_Volume(ch, mixVolume(volume));
    *playback = ++nextPlayback_;
    owner_[ch] = *playback;
    return ch;
}

bool Audio::owns(int channel, std::uint64_t playback) const {
    auto it = owner_.find(channel);
    return channel >= 0 && it != owner_.end() && it->second == playback;
}

void Audio::halt(int channel, std::uint64_t playback) {
    // A channel that finished may already play someone else's sound; only its owner stops it.
    if (owns(channel, playback)) Mix_HaltChannel(channel);
}

void Audio::silence(Tracked& t) {
    halt(t.channel, t.playback);
    t.channel = -1;
    for (auto& [ch, id] : t.shots) halt(ch, id);
    t.shots.clear();
}

void Audio::update(Engine& engine, float effectsVolume) {
    std::set<const AudioSource*> seen;
    engine.forEachActive([&](GameObject& o) {
        for (AudioSource* src : o.getComponents<AudioSource>()) {
            std::vector<AudioSource::OneShot> shots = src->takeOneShots();
            if (!src->enabled()) continue;
            seen.insert(src);
            // A new source may take the place of one destroyed since the last frame.
            if (auto old = tracked_.find(src);
                old != tracked_.end() && old->second.source.get() != src) {
                if (device_) silence(old->second);
                tracked_.erase(old);
            }
            Tracked& t = tracked_[src];
            if (!t.source) t.source = src;
            const bool music = src->loop;
            const float gain =
                src->mute ? 0.f : (music ? src->volume : src->volume * effectsVolume);
            if (!device_) {
                t.serial = src->playSerial();
                continue;
            }
            if (!src->isPlaying()) {
                silence(t);
            } else if (src->playSerial() != t.serial) {
                halt(t.channel, t.playback);
                t.channel = -1;
                if (Mix_Chunk* c = clip(src->clip))
                    t.channel = start(c, src->loop, gain, &t.playback);
            } else if (owns(t.channel, t.playback)) {
                Mix_Volume(t.channel, mixVolume(gain));
            }
            t.serial = src->playSerial();
            std::erase_if(t.shots, [&](const auto& s) { return !owns(s.first, s.second); });
            for (const AudioSource::OneShot& shot : shots) {
                Mix_Chunk* c = clip(shot.clip);
                std::uint64_t id = 0;
                const float v = src->mute ? 0.f : shot.volume * effectsVolume;
                if (const int ch = c ? start(c, false, v, &id) : -1; ch >= 0)
                    t.shots.push_back({ch, id});
            }
        }
    });
    // Sources that went away or were switched off fall silent.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (seen.count(it->first) && it->second.source) {
            ++it;
            continue;
        }
        if (device_) silence(it->second);
        it = tracked_.erase(it);
    }
}

}  // namespace qb
