#pragma once
// The HUD of the gameplay scene, laid out for an 800 x 480 phone screen: the countdown and the
// seconds played at the top centre, money and key at the top left, pause at the top right, the
// joystick at the bottom left, the "+" button with its powers menu at the left, the running
// powers' round bars down the right band under the pause button, the hacking bar and the password
// keypad, and the stored-cash chip with the reward-video button.
#include "platform/components.h"
#include "platform/object.h"

namespace qb {

class Engine;
class HUDScript;

// The HUD's widgets under `root` ("UI Root"); `camera` takes the look-around button. Returns the
// powers menu's animator.
Ref<Animator> buildHud(Engine& e, GameObject* root, GameObject* camera);
// Fits the level's view to the screen the HUD leaves free: below the top row, between the side
// bands of the "+" button and of the pause button and power bars, and right of the joystick pad
// in the joystick scheme. A view already fitted to other bands keeps all it showed (it zooms out
// if its frame narrows). The powers menu is laid out for the scheme with it.
void fitViewClearOfHud(Engine& e, Camera& view, bool joystick);
// The six power buttons, the five bars and their slots, the hacking bar and the password panel,
// all wired to the HUD.
void buildPowers(Engine& e, GameObject* root, HUDScript& hud);

}  // namespace qb
