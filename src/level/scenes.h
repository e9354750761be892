#pragma once
// Scenes of the level flow, built by code.

namespace qb {

class Engine;

// "mode1": the one gameplay scene of every level of every mode. The HUD, the panels, the camera
// and the sound player; the level content is created from its resource on the first frame.
void registerGameplayScene(Engine& engine);

// "home": a plain landing screen with a title and a play button that starts the highest unlocked
// level (or the first level of a mode just opened).
void registerHomeScene(Engine& engine);

}  // namespace qb
