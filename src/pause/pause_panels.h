#pragma once
// The panels of the pause: the pause panel, the settings opened over it, and the prompt that asks
// for the control scheme as a level starts. Their buttons call the level controller's handlers
// by name.
#include "platform/components.h"
#include "platform/object.h"

namespace qb {

class Engine;

// Each builds its panel under `root` ("UI Root"); the first two return the panel's animator.
Ref<Animator> buildPausePrompt(Engine& e, GameObject* root);
Ref<Animator> buildSettings(Engine& e, GameObject* root);
void buildSelectControl(Engine& e, GameObject* root);

}  // namespace qb
