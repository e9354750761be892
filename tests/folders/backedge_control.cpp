// The same flags as the back-edge probe with an include the hazards may make: it must build, so the
// probe fails for its include alone (tests/folders_test.py).
#include "state/GamePlayScript.h"
