/*
 * Plays short sound effects and picks a random background track. An effect asked for through
 * playEffect passes the mute test, reaches the player that start put in _INSTANCE, and ends in
 * swithAudioSources, which chooses the channel. The same effects are also published by name in
 * awake; the mute test sits in playEffect, so calls by name or directly on the player do not go
 * through it. changeRandomBGSOUND works apart from this, on the audio source of its own object.
 */
#include "state/SoundController.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"

namespace qb {

// The mute flag is read again only when the store's revision has changed, so frequent effects cost
// one comparison each.
bool effectsOn() {
    const PrefStore& store = prefStore();
    if (const std::uint64_t now = store.revision(); SoundController::effectsReadAt != now) {
        SoundController::effectsWereOn = !store.getFlag(key::isMute);
        // Keeps the revision taken before the read. If the read itself moved the revision on, the
        // next call sees a different number and tries again.
        SoundController::effectsReadAt = now;  // a read that failed moved the revision on
    }
    return SoundController::effectsWereOn;
}

// Without a started player the effect is silently dropped, so callers need not check for one.
void playEffect(void (SoundController::*effect)()) {
    if (effectsOn() && SoundController::_INSTANCE) (SoundController::_INSTANCE->*effect)();
}

void SoundController::awake() {
    const std::pair<const char*, void (SoundController::*)()> ops[] = {
        {"PlaydeathGun", &SoundController::PlaydeathGun},
        {"PlaydeathLaser", &SoundController::PlaydeathLaser},
        {"PlaydeathPolice", &SoundController::PlaydeathPolice},
        {"PlaypowerUpCollect", &SoundController::PlaypowerUpCollect},
        {"PlaywheelSpin", &SoundController::PlaywheelSpin},
        {"PlaywheelOpen", &SoundController::PlaywheelOpen},
        {"PlayCoinCollect", &SoundController::PlayCoinCollect},
        {"PlaylevelFail", &SoundController::PlaylevelFail},
        {"PlaypromptCome", &SoundController::PlaypromptCome},
        {"PlaypromptExit", &SoundController::PlaypromptExit},
        {"PlaycoinIncrease", &SoundController::PlaycoinIncrease},
        {"PlaynotCompatible", &SoundController::PlaynotCompatible},
        {"PlaylevelCompleted", &SoundController::PlaylevelCompleted},
        {"PlayStar", &SoundController::PlayStar},
        {"PlayClickSound", &SoundController::PlayClickSound},
        {"Play_btnSound", &SoundController::Play_btnSound},
    };
    // The method pointer is copied into each lambda because the table is local and gone once awake
    // returns.
    for (const auto& [name, op] : ops) defineMethod(name, [this, op = op] { (this->*op)(); });
}

// The player that started last takes over the static. An older one destroyed afterwards finds
// another pointer there and leaves it in place.
void SoundController::start() {
    _INSTANCE = this;
}

void SoundController::onDestroy() {
    // The static must never point at a player that went with its scene.
    if (_INSTANCE == this) _INSTANCE = nullptr;
}

// With no usable first source nothing plays, even if a second exists. The second is not tested for
// being busy, and with a single source every clip goes to the first.
void SoundController::swithAudioSources(const std::string& clip) {
    AudioSource* first = audioSources.empty() ? nullptr : audioSources[0].get();
    AudioSource* second = audioSources.size() > 1 ? audioSources[1].get() : nullptr;
    if (!first) {
        logLine("SoundController on '" + gameObject().name() + "' has no audio source for " + clip);
        return;
    }
    // Effects overlap: a busy first channel hands the clip to the second.
    if (first->isPlaying() && second)
        second->playOneShot(clip);
    else
        first->playOneShot(clip);
}

// The Play methods take no arguments and return nothing, so that they fit both the table in awake
// and the pointer type of playEffect; each differs only in the clip it passes on.
void SoundController::PlaydeathGun() {
    swithAudioSources(deathGun);
}
void SoundController::PlaydeathLaser() {
    swithAudioSources(deathLaser);
}
void SoundController::PlaydeathPolice() {
    swithAudioSources(deathPolice);
}
void SoundController::PlaypowerUpCollect() {
    swithAudioSources(powerUpCollect);
}
void SoundController::PlaywheelSpin() {
    swithAudioSources(wheelSpin);
}
void SoundController::PlaywheelOpen() {
    swithAudioSources(wheelOpen);
}
void SoundController::PlayCoinCollect() {
    swithAudioSources(coinCollect);
}
void SoundController::PlaylevelFail() {
    swithAudioSources(levelFail);
}
void SoundController::PlaypromptCome() {
    swithAudioSources(promptCome);
}
void SoundController::PlaypromptExit() {
    swithAudioSources(promptExit);
}
void SoundController::PlaycoinIncrease() {
    swithAudioSources(coinIncrease);
}
void SoundController::PlaynotCompatible() {
    swithAudioSources(notCompatible);
}
void SoundController::PlaylevelCompleted() {
    // The background is silenced before the clip starts; without a bgAudio the clip still plays.
    if (AudioSource* bg = bgAudio.get()) bg->volume = 0.f;
    swithAudioSources(levelCompleted);
}
void SoundController::PlayStar() {
    swithAudioSources(star);
}
void SoundController::PlayClickSound() {
    swithAudioSources(ClickSound);
}
void SoundController::Play_btnSound() {
    swithAudioSources(btn_sound);
}

void changeRandomBGSOUND::start() {
    // Must come before the draw: an empty list would make the range end at -1 and leave no clip to
    // index.
    if (bgMusics.empty()) return;
    // 0 .. n-2: the last clip of the list is never drawn (one clip: index 0).
    const int n = static_cast<int>(bgMusics.size());
    // The upper end is not drawn, so five clips give an index from 0 to 3.
    const int index = engine().random().range(0, n - 1);
    AudioSource* source = gameObject().getComponent<AudioSource>();
    if (!source) {
        logLine("changeRandomBGSOUND on '" + gameObject().name() + "' has no audio source");
        return;
    }
    source->clip = bgMusics[index];
    source->play();
}

}  // namespace qb
