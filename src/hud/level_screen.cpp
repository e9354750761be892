/*
 * Stores the level scene's shared objects once, then shows, hides, fits and mutes through those
 * stored references. find() has to run first, since the other methods rely on what it stored.
 */
#include "hud/level_screen.h"

#include <string>

#include "hud/hud_widgets.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"
#include "ui/scene_objects.h"

namespace qb {

void LevelScreen::find(Engine& e, GameObject& uiRoot) {
    Camera1 = e.find("Camera1");
    total_money_bg = e.find("total_money_bg");
    levelComplete_prompt = e.find("Panel_levelComplete");
    Panel_failPrompt = e.find("Panel_failPrompt");
    findJoystick(e);
    bg_black = childAt(&uiRoot, "bg_black");
}

void LevelScreen::findJoystick(Engine& e) {
    // A failed search must not clear the reference: after showJoystick(false) the tag search
    // misses the pad, and showJoystick(true) needs the old reference to bring it back.
    if (GameObject* pad = e.findWithTag("rightPad")) rightPad = pad;
    if (GameObject* knob = e.findWithTag("rightJoy")) rightJoy = knob;
}

void LevelScreen::showJoystick(bool on) {
    setActive(rightPad, on);
    setActive(rightJoy, on);
}

// Reads the saved scheme on every call, so call it again after the setting changes.
void LevelScreen::showJoystickForScheme() {
    const bool joystick = prefStore().getFlag(key::isJoystick);
    showJoystick(joystick);
    if (Camera* view = Camera1 ? Camera1->getComponent<Camera>() : nullptr)
        fitViewClearOfHud(Camera1->engine(), *view, joystick);
}

void LevelScreen::showStoredCash() {
    setText(childOf(total_money_bg, "total_money"),
            std::to_string(prefStore().getInt(key::Total_cash)));
}

// Null without the camera or its audio source; muteMusic() then does nothing.
AudioSource* LevelScreen::music() {
    GameObject* cam = Camera1.get();
    return cam ? cam->getComponent<AudioSource>() : nullptr;
}

void LevelScreen::muteMusic(bool mute) {
    if (AudioSource* m = music()) m->mute = mute;
}

bool LevelScreen::endPanelUp() const {
    return isActive(levelComplete_prompt) || isActive(Panel_failPrompt) || isActive(catch_flash);
}

}  // namespace qb
