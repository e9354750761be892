// A deliberate back-edge: a hazard reaching up to the burglar's controller. Compiled as the hazards
// are, it must not build (tests/folders_test.py).
#include "player/PlayerManager.h"
