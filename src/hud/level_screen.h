#pragma once
// The objects of the gameplay scene that several parts of the level screen address: the level's
// music, the stored-cash chip, the joystick, the dark cover, the two end panels and the alarm flash
// of a catch. The level
// controller finds them when the level starts and hands them to the pause menu, the settings and
// the tutorials.
#include "platform/components.h"
#include "platform/object.h"

namespace qb {

class Engine;

struct LevelScreen {
    Ref<GameObject> Camera1, total_money_bg, rightPad, rightJoy, bg_black, levelComplete_prompt,
        Panel_failPrompt;
    // The alarm flash of a catch, up for the beat before the failure panel (made at the catch).
    Ref<GameObject> catch_flash;

    // By name; "bg_black" is a child of "UI Root", which may be switched off.
    void find(Engine& e, GameObject& uiRoot);
    // Finding by tag sees active objects only; a pad switched off earlier is still known.
    void findJoystick(Engine& e);
    void showJoystick(bool on);
    // The joystick shows in the joystick scheme only, and the level's view keeps clear of it there.
    void showJoystickForScheme();
    // "total_money" shows the stored cash.
    void showStoredCash();
    void muteMusic(bool mute);
    AudioSource* music();
    // The completion or the failure panel is up, or the catch before the failure panel.
    bool endPanelUp() const;
};

}  // namespace qb
