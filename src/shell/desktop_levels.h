#pragma once
// The game in the desktop front end: `--mode M --level L` enters a level as the level page does,
// and without a scene or a level the game opens on mode 1 level 1. In the touch-to-walk scheme the
// keys steer a finger ahead of the burglar.
#include "desktop/app.h"

namespace qb {

DesktopExtension desktopLevelExtension();

}  // namespace qb
