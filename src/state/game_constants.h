#pragma once
// The shape of the game: how many modes, how many levels each, and the scenes by name.

namespace qb {

inline constexpr int kModeCount = 3;
inline constexpr int kLevelsPerMode = 18;

// The boot scene, loaded first; its shell stays alive across every later scene load.
inline constexpr const char* kBootScene = "engine";
// The home menu, the hub between levels.
inline constexpr const char* kHomeScene = "home";
// The one gameplay scene of every level of every mode.
inline constexpr const char* kGameplayScene = "mode1";
// The scene an exit door's trigger loads.
inline constexpr const char* kMenuScene = "Menu";

}  // namespace qb
