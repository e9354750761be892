/*
 * Turns the state of the engine's audio sources into mixer calls, once per frame. update()
 * compares each source's play serial with the one it last saw, starts or stops effect channels to
 * match, drops the entries of sources that have gone, and then lets followMusic() choose the one
 * looping source to stream. Effects sit on mixer channels and are recognised by playback ids,
 * while music is mixed in a callback on the audio thread. That callback shares the stream, its
 * volume and the pause flag with the game thread, so all three are touched under streamLock_.
 * open() has to come first, or there is no device and nothing sounds.
 */
#include "desktop/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

namespace qb {

namespace {
constexpr int kChannels = 32;
// The longest effect is a few seconds of 22 kHz mono, some 200 KB.
constexpr FileKind kClipFile{"sound clip", 16u << 20};

// Out-of-range volumes are clamped before scaling: with the mixer's maximum of 128, 0.5 gives 64
// and 1.7 gives 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undoes the init, so that a second attempt starts the audio subsystem afresh and picks up
        // a changed driver setting.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

Audio::~Audio() {
    if (!device_) return;
    // The order matters: the hook holds a pointer to this object, and channels must stop before
    // the chunks they read are freed.
    Mix_HookMusic(nullptr, nullptr);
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
    if (!device_) return;
    Mix_AllocateChannels(kChannels);
    Mix_HookMusic(&Audio::mixMusic, this);
}

// Runs on the audio thread. Holding the lock for the whole mix keeps stopMusic() from taking the
// stream away halfway through.
void Audio::mixMusic(void* self, std::uint8_t* out, int len) {
    Audio& a = *static_cast<Audio*>(self);
    std::lock_guard<std::mutex> lock(a.streamLock_);
    if (a.stream_ && !a.paused_) a.stream_->mix(out, len, a.streamVolume_);
}

Mix_Chunk* Audio::clip(const std::string& name) {
    if (name.empty() || missing_.count(name)) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::string path = pathOf(name);
    // Read whole through the game's reader, then decoded from memory.
    const FileRead read = readWholeFile(path, kClipFile);
    Mix_Chunk* chunk =
        read ? Mix_LoadWAV_RW(
                   SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size())), 1)
             : nullptr;
    if (!chunk) {
        logLine("Sound clip '" + name +
                "' cannot be played: " + (read ? path + ": " + Mix_GetError() : read.error));
        // A failed name is remembered for good, so it is logged once and not read again on each
        // play. followMusic() uses the same set.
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
    // Ids start at 1, so the 0 of a fresh Tracked never matches a real playback.
    owner_[ch] = *playback;
    return ch;
}

// If playback 7 ended on channel 5 and playback 9 then started there, owns(5, 7) is false and
// owns(5, 9) true. A finished playback still owns its channel until another takes it.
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

void Audio::pause(bool paused) {
    if (!device_) return;
    // This reaches the effect channels only; the music hook checks paused_ for itself.
    paused ? Mix_Pause(-1) : Mix_Resume(-1);
    std::lock_guard<std::mutex> lock(streamLock_);
    paused_ = paused;
}

void Audio::stopMusic() {
    std::unique_ptr<MusicStream> old;
    {
        std::lock_guard<std::mutex> lock(streamLock_);
        // Moved out under the lock but destroyed after it is released, so the audio thread does
        // not wait for the stream to close.
        old = std::move(stream_);
    }
    music_ = {};
}

void Audio::followMusic() {
    // The stream stays with its source while that one plays and nothing else can be heard (a
    // paused level mutes its music and unmutes it where it was); else it goes to the loudest
    // music, the one started last among equals.
    const Tracked* current = nullptr;
    const Tracked* best = nullptr;
    for (const auto& [src, t] : tracked_) {
        if (!src->loop || !src->isPlaying() || !t.source) continue;
        if (src == music_.source) current = &t;
        if (!best || t.gain > best->gain || (t.gain == best->gain && t.startedMs > best->startedMs))
            best = &t;
    }
    // With the current music at 0.2 and another at 0.6, the current one stays; at 0 it gives way
    // to the other; if all are at 0 it stays. Whenever current is set, best is too.
    const Tracked* chosen = current && (current->gain > 0.f || best->gain <= 0.f) ? current : best;
    if (!chosen) {
        stopMusic();
        return;
    }
    const AudioSource* src = chosen->source.get();
    if (src != music_.source || chosen->serial != music_.serial) {
        stopMusic();
        // Noted before the file is opened, so a failure is not tried again next frame.
        music_.source = src;
        music_.serial = chosen->serial;
        if (missing_.count(src->clip)) return;
        const std::string path = pathOf(src->clip);
        int freq = 0, channels = 0;
        Uint16 format = 0;
        // The stream is opened in the device's own format because it mixes straight into the
        // device's buffer.
        Mix_QuerySpec(&freq, &format, &channels);
        auto stream = std::make_unique<MusicStream>();
        std::string why;
        if (!stream->open(path, freq, format, channels, &why)) {
            logLine("Music '" + src->clip + "' cannot be played: " + why);
            missing_.insert(src->clip);
            return;
        }
        // Music that went on unheard while another played is picked up where it would be now.
        stream->seek(static_cast<double>(SDL_GetTicks64() - chosen->startedMs) / 1000.0);
        // Opening and seeking are done by now, so the lock covers just the swap. It must end with
        // this block, as the mutex is locked again below.
        std::lock_guard<std::mutex> lock(streamLock_);
        stream_ = std::move(stream);
    }
    std::lock_guard<std::mutex> lock(streamLock_);
    streamVolume_ = mixVolume(chosen->gain);
}

void Audio::freeUnusedClips() {
    std::set<Mix_Chunk*> sounding;
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_Playing(ch)) sounding.insert(Mix_GetChunk(ch));
    std::erase_if(clips_, [&](const auto& entry) {
        // Freeing a chunk would cut off the channel playing it, so a sounding clip waits for a
        // later scene change.
        if (sounding.count(entry.second)) return false;
        Mix_FreeChunk(entry.second);
        return true;
    });
}

void Audio::update(Engine& engine, float effectsVolume) {
    if (device_ && engine.activeSceneName() != scene_) {
        scene_ = engine.activeSceneName();
        freeUnusedClips();
    }
    std::set<const AudioSource*> seen;
    engine.forEachActive([&](GameObject& o) {
        for (AudioSource* src : o.getComponents<AudioSource>()) {
            // Taken even from a disabled source, whose shots are then dropped unplayed.
            std::vector<AudioSource::OneShot> shots = src->takeOneShots();
            if (!src->enabled()) continue;
            seen.insert(src);
            // A new source may take the place of one destroyed since the last frame.
            if (auto old = tracked_.find(src);
                old != tracked_.end() && old->second.source.get() != src) {
                if (device_) silence(old->second);
                // music_ compares by address too, so a new source at the old address could pass
                // for the one already streaming.
                if (src == music_.source) stopMusic();
                tracked_.erase(old);
            }
            Tracked& t = tracked_[src];
            if (!t.source) t.source = src;
            // Looping sources ignore effectsVolume: at 0.5, an effect of volume 0.8 plays at 0.4
            // but music stays at 0.8.
            const bool music = src->loop;
            const float gain =
                src->mute ? 0.f : (music ? src->volume : src->volume * effectsVolume);
            t.gain = gain;
            if (!device_) {
                t.serial = src->playSerial();
                continue;
            }
            if (music) {
                // Only the start time is noted here; followMusic() makes the sound and seeks by
                // it.
                if (src->playSerial() != t.serial) t.startedMs = SDL_GetTicks64();
            } else if (!src->isPlaying()) {
                silence(t);
            } else if (src->playSerial() != t.serial) {
                halt(t.channel, t.playback);
                t.channel = -1;
                if (Mix_Chunk* c = clip(src->clip))
                    t.channel = start(c, src->loop, gain, &t.playback);
            } else if (owns(t.channel, t.playback)) {
                Mix_Volume(t.channel, mixVolume(gain));
            }
            // Stored even if the clip failed or no channel was free, so a skipped play is not
            // started late.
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
        if (it->first == music_.source) stopMusic();
        it = tracked_.erase(it);
    }
    // Comes last, since it relies on this frame's gains and start times and dereferences the
    // sources left in tracked_.
    if (device_) followMusic();
}

}  // namespace qb
