#pragma once
// The security hazards' level object types: "cctv", "officer", "static_laser", "moving_laser",
// "rotary_laser", "rotary_laser_corner", "press_machine", "noise_ring" and "turret". docs/levels.md
// ("Hazards") lists their properties.
namespace qb {

// Registers the types above with the level loader (safe to call more than once).
void registerHazardTypes();

}  // namespace qb
