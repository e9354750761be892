#pragma once
// The sound-effect player of a scene: one clip per effect, two channels. Callers test "isMute"
// first.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/shared.h"

namespace qb {

class SoundController : public Behaviour {
  public:
    static inline Shared<SoundController*> _INSTANCE{
        nullptr};  // the sound player that started last
    // effectsOn() as last read, and the store's revision it was read at (0: not read yet).
    static inline Shared<bool> effectsWereOn{true};
    static inline Shared<std::uint64_t> effectsReadAt{0};

    std::vector<Ref<AudioSource>> audioSources;
    Ref<AudioSource> bgAudio;
    std::string star = "star", levelCompleted = "levelCompleted", btn_sound = "btn_sound",
                coinIncrease = "coinIncrease", ClickSound = "ClickSound",
                notCompatible = "notCompatible", promptCome = "promptCome",
                promptExit = "promptExit", levelFail = "levelFail", coinCollect = "coinCollect",
                deathGun = "deathGun", deathLaser = "deathLaser", deathPolice = "deathPolice",
                powerUpCollect = "powerUpCollect", wheelSpin = "wheelSpin", wheelOpen = "wheelOpen";

    // Every play operation can also be bound to a button by its name.
    void awake() override;
    void start() override;
    void onDestroy() override;

    void PlaydeathGun();
    void PlaydeathLaser();
    void PlaydeathPolice();
    void PlaypowerUpCollect();
    void PlaywheelSpin();
    void PlaywheelOpen();
    void PlayCoinCollect();
    void PlaylevelFail();
    void PlaypromptCome();
    void PlaypromptExit();
    void PlaycoinIncrease();
    void PlaynotCompatible();
    void PlaylevelCompleted();
    void PlayStar();
    void PlayClickSound();
    void Play_btnSound();

    void swithAudioSources(const std::string& clip);
};

// True when effects may sound: the saved flag "isMute" is not set. Every hazard asks every frame,
// so the flag is read from the store again only after the store changed.
bool effectsOn();
// Plays one effect of the scene's sound player, only while effects are on.
void playEffect(void (SoundController::*effect)());

// Starts a randomly chosen background clip (never the last of the list) on the object's audio
// source.
class changeRandomBGSOUND : public Behaviour {
  public:
    std::vector<std::string> bgMusics;
    void start() override;
};

}  // namespace qb
