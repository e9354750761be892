#pragma once
// The tutorial cards under "Panel_tutorial": each a small panel with a title, a few lines of text,
// its button (none where a power is the way on), and a gold pointer that the level controller
// puts beside what the card talks about.
#include <string>

namespace qb {

class Engine;
class GameObject;

// Builds every card, hidden; buttons call the level controller on `root`.
void buildTutorialCards(Engine& e, GameObject* panelTutorial, GameObject* root);

// The card's pointer sits beside the thing at this screen point (pixels, origin at the bottom
// left; the thing reaches halfW and halfH pixels either way) on the side facing the card, and
// points at it; `upright` keeps it above or below the thing, for things in a row of others.
void pointCardAt(GameObject* card, float screenX, float screenY, float halfW, float halfH,
                 bool upright = false);
// A card without anything to point at hides its pointer.
void hideCardPointer(GameObject* card);

}  // namespace qb
