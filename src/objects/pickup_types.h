#pragma once
// The level object types of the pickups: "money" (its value as a property) and "key", which every
// playable level must hold. docs/levels.md lists their properties.
namespace qb {

// Registers them with the level loader; the basic level types do it with theirs.
void registerPickupTypes();

}  // namespace qb
