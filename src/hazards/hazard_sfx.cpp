/*
 * Starts and mutes a hazard's sounds according to the effects setting.
 */
#include "hazards/hazard_sfx.h"

#include "state/SoundController.h"

namespace qb {

void playHazardSfx(GameObject& obj, const std::string& clip) {
    if (!effectsOn()) return;
    auto* source = obj.getComponent<AudioSource>();
    if (!source) return;
    source->clip = clip;
    // A playing source is not restarted, though its clip was just set.
    if (!source->isPlaying()) source->play();
}

void muteHazardSource(GameObject& obj) {
    if (auto* source = obj.getComponent<AudioSource>()) source->mute = !effectsOn();
}

}  // namespace qb
