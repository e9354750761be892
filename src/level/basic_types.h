#pragma once
// The level object types of the basic level content: "floor", "wall", "burglar", "money", "key",
// "exit", "closed_door" and "gate". docs/levels.md lists their properties. The hazards register
// their own types next to these.
namespace qb {

// Registers the types above with the level loader (safe to call more than once).
void registerBasicLevelTypes();

}  // namespace qb
