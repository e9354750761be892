#pragma once
// Scenes of the level flow, built by code.

namespace qb {

class Engine;

// "mode1": the one gameplay scene of every level of every mode. The HUD, the panels, the camera
// and the sound player; the level content is created from its resource on the first frame.
void registerGameplayScene(Engine& engine);

}  // namespace qb
