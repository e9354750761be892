/*
 * Builds the widgets the screens share by filling in the toolkit's sprite, label, button and
 * slider fields with the palette's colours and fixed proportions. The small helpers change one
 * component of an object that already exists, while the builders of a single widget return it so
 * the caller can adjust it or hang children on it. Larger builders are made of smaller ones:
 * settingsRows lays out switchRow, text and a slider, and switchRow makes its two halves with
 * textButton. Buttons and sliders carry a target object and a method name, so a renamed handler
 * has to be renamed here or at the caller too.
 */
#include "ui/ui_style.h"

#include <tuple>

#include "platform/engine.h"

namespace qb::style {

void setDepth(GameObject* obj, int depth) {
    // The object must already carry a Widget, since the pointer is used unchecked; an object made
    // by makeSprite has one.
    obj->getComponent<Widget>()->depth = depth;
}

GameObject* fillWindow(GameObject* widget) {
    // Only the flag changes and the stated size stays, so a title put on a kFullScreen cover is
    // still 2400 - 40 = 2360 wide.
    widget->getComponent<Widget>()->fillsWindow = true;
    return widget;
}

void tint(GameObject* obj, Color c) {
    // An object without a Sprite keeps its look.
    if (auto* s = obj->getComponent<Sprite>()) s->color = c;
}

Animator* addAnimator(GameObject* obj, AnimClip clip, bool enabled, float duration) {
    auto* a = obj->addComponent<Animator>();
    a->clip = clip;
    a->duration = duration;
    // Set last, so that whatever enabling starts finds the clip and duration in place.
    a->setEnabled(enabled);
    return a;
}

GameObject* title(Engine& e, GameObject* panel, const std::string& name, const std::string& text,
                  float y, Color color, float fontSize) {
    // Leaves 20 on each side: a panel 400 wide gets a title 360 wide.
    const float width = panel->getComponent<Widget>()->size.x - 40.f;
    GameObject* l = makeLabel(e, panel,
                              {.name = name,
                               .anchor = anchor::kTop,
                               .offset = Vec2(0.f, y),
                               .size = Vec2(width, 40.f),
                               .text = text,
                               .fontSize = fontSize,
                               .color = color,
                               .bold = true});
    return l;
}

GameObject* text(Engine& e, GameObject* parent, const std::string& name, Vec2 offset, Vec2 size,
                 const std::string& text, float fontSize, Color color) {
    return makeLabel(e, parent,
                     {.name = name,
                      .offset = offset,
                      .size = size,
                      .text = text,
                      .fontSize = fontSize,
                      .color = color});
}

GameObject* panel(Engine& e, GameObject* parent, const std::string& name, Vec2 size, int depth) {
    GameObject* p = makeSprite(
        e, parent, {.name = name, .size = size, .sprite = "panel", .color = palette::kPanel});
    setDepth(p, depth);
    makeHitBox(p);
    // A dialog keeps the fingers off the menu or the level behind it while it is up.
    p->getComponent<Widget>()->modal = true;
    return p;
}

GameObject* iconButton(Engine& e, GameObject* parent, const std::string& name, Vec2 offset,
                       const std::string& sprite, GameObject* target, const std::string& method,
                       float side) {
    return makeButton(e, parent,
                      {.name = name,
                       .offset = offset,
                       .size = Vec2(side),
                       .target = target,
                       .method = method,
                       .sprite = sprite});
}

GameObject* textButton(Engine& e, GameObject* parent, const std::string& name, Vec2 offset,
                       Vec2 size, const std::string& text, GameObject* target,
                       const std::string& method, Color color) {
    GameObject* b = makeButton(e, parent,
                               {.name = name,
                                .offset = offset,
                                .size = size,
                                .target = target,
                                .method = method,
                                .text = text});
    // The fields passed above hold no colour, so it is laid on the button's sprite afterwards.
    tint(b, color);
    return b;
}

GameObject* cashChip(Engine& e, GameObject* parent, const CashChipFields& f) {
    GameObject* chip = makeSprite(e, parent,
                                  {.name = f.name,
                                   .anchor = f.anchor,
                                   .offset = f.offset,
                                   .size = f.size,
                                   .sprite = "panel",
                                   .color = f.color});
    // The coin scales with the chip's height. At the default 124 by 40 it is 26 across, 22.1 in
    // from the left anchor, and the amount gets 90.2 by 34, moved 14.3 right of the centre.
    const float coin = f.size.y * 0.65f;
    makeSprite(e, chip,
               {.name = "coin",
                .anchor = anchor::kLeft,
                .offset = Vec2(coin * 0.85f, 0.f),
                .size = Vec2(coin),
                .sprite = "coin_icon"});
    // The amount fills the chip right of the coin.
    makeLabel(e, chip,
              {.name = f.amountName,
               .offset = Vec2(coin * 0.55f, 0.f),
               .size = Vec2(f.size.x - coin * 1.3f, f.size.y - 6.f),
               .text = "0",
               .fontSize = f.fontSize,
               .color = palette::kGold,
               .bold = f.bold});
    return chip;
}

void switchRow(Engine& e, GameObject* parent, const std::string& label, float y,
               const std::string& imgName, const std::string& leftText,
               const std::string& leftMethod, const std::string& rightText,
               const std::string& rightMethod, GameObject* target) {
    text(e, parent, "lbl_" + imgName, Vec2(-120.f, y), Vec2(120.f, 30.f), label, 22.f);
    // The track lights the half under the chosen word; each word is a button of its own half.
    makeSprite(
        e, parent,
        {.name = imgName, .offset = Vec2(74.f, y), .size = Vec2(264.f, 46.f), .sprite = "switch"});
    // The track spans x -58 to 206, so its halves centre on 8 and 140, and a 124 wide button
    // leaves 4 free at each side of its 132 wide half. The method name is also the button's object
    // name.
    for (const auto& [method, word, x] :
         {std::tuple{leftMethod, leftText, 8.f}, std::tuple{rightMethod, rightText, 140.f}}) {
        // Alpha 0 hides the button's own picture, so the track shows through behind the word.
        GameObject* b = textButton(e, parent, method, Vec2(x, y), Vec2(124.f, 40.f), word, target,
                                   method, Color{0.f, 0.f, 0.f, 0.f});
        // The word's Label sits on the button object itself, not on a child.
        b->getComponent<Label>()->fontSize = 19.f;
    }
}

// The target must answer to mute_btn, sound_btn and music_slider_btn; only the two control
// handlers are the caller's choice. The slider gets its starting value here, but the switches do
// not: their scale is left for the caller to set.
void settingsRows(Engine& e, GameObject* panel, GameObject* target,
                  const std::string& joystickMethod, const std::string& touchMethod,
                  float musicVolume) {
    // The switches' horizontal scale shows the state: sound off and joystick at +1.
    switchRow(e, panel, "Sound", 60.f, "sound_img", "Off", "mute_btn", "On", "sound_btn", target);
    switchRow(e, panel, "Controls", 0.f, "control_img", "Stick", joystickMethod, "Touch",
              touchMethod, target);
    text(e, panel, "lbl_music", Vec2(-120.f, -60.f), Vec2(120.f, 30.f), "Music", 22.f);
    makeSlider(e, panel,
               {.name = "music_slider",
                .offset = Vec2(74.f, -60.f),
                .size = Vec2(230.f, 24.f),
                .value = musicVolume,
                .target = target,
                .method = "music_slider_btn"});
}

}  // namespace qb::style
