#pragma once
// The level object types of the basic level content: "floor", "wall", "burglar", "exit",
// "closed_door", "gate", "computer" and "tutorial", with the pickups "money" and "key"
// (objects/pickup_types.h). docs/levels.md lists their properties. The hazards register their own
// types next to these.
namespace qb {

// Registers the types above with the level loader (safe to call more than once).
void registerBasicLevelTypes();

}  // namespace qb
