#pragma once
// Sound helpers shared by the hazards: each plays through the hazard's own audio source and only
// while sound effects are on.
#include <string>

#include "platform/components.h"
#include "platform/object.h"

namespace qb {

// Sets the clip of the object's audio source and starts it unless the source already plays.
// Silent when effects are off or the object has no audio source.
void playHazardSfx(GameObject& obj, const std::string& clip);

// Mutes the object's audio source exactly when effects are off (the saved flag "isMute", as every
// other sound reads it).
void muteHazardSource(GameObject& obj);

}  // namespace qb
