/*
 * Builds the pause, settings and control-choice panels under a given root. Buttons carry the name
 * of a method on that root rather than a function, so each name here must match a handler defined
 * there. The panels use separate depths because settings open over the pause panel. Two builders
 * hand back the panel's animator so that the caller can play its exit later.
 */
#include "pause/pause_panels.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/GamePlayScript.h"
#include "state/ghost_price.h"
#include "ui/ui_style.h"

namespace qb {

using namespace style;

Ref<Animator> buildPausePrompt(Engine& e, GameObject* root) {
    // As tall as fits below the cash and reward-video button over it.
    GameObject* p = panel(e, root, "Panel_pausePrompt", Vec2(360.f, 296.f), kDepthPanel);
    Ref<Animator> anim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Paused", -32.f);
    textButton(e, p, "resume_btn", Vec2(0.f, 44.f), Vec2(220.f, 64.f), "Resume", root, "resume_btn",
               palette::kGood);
    // Four icons 72 apart, placed evenly about the panel's middle: -108, -36, 36 and 108. A fifth
    // would need new spacing, as the outer centres already lie 72 from the edges of the 360 wide
    // panel.
    iconButton(e, p, "home_btn", Vec2(-108.f, -58.f), "btn_home", root, "home_btn");
    iconButton(e, p, "reload_btn", Vec2(-36.f, -58.f), "btn_reload", root, "reload_btn");
    iconButton(e, p, "setting_btn", Vec2(36.f, -58.f), "btn_settings", root, "setting_btn");
    iconButton(e, p, "store_btn_", Vec2(108.f, -58.f), "btn_shop", root, "store_btn_");
    // The offer's text is fetched once, when the panel is built. The method name differs from the
    // widget name here, unlike the buttons above. The button's lower edge is at -118 - 20 = -138,
    // ten above the panel's at -148.
    textButton(e, p, "ghost_btn", Vec2(0.f, -118.f), Vec2(250.f, 40.f), ghostOfferText(), root,
               "show_me_the_way_btn", palette::kGood);
    return anim;
}

Ref<Animator> buildSettings(Engine& e, GameObject* root) {
    // Opened over the pause panel, it stays clear of the cash and reward-video button above it.
    GameObject* p = panel(e, root, "settingPrompt", Vec2(460.f, 296.f), kDepthModal);
    Ref<Animator> anim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Settings", -28.f);
    // The saved music volume is read here, at building time, to set up the rows.
    settingsRows(e, p, root, "joystick_btn_setting", "touch_btn_setting",
                 GamePlayScript::savedMusicVolume());
    iconButton(e, p, "setting_cross_btn", Vec2(0.f, -114.f), "btn_close", root, "setting_cross_btn",
               52.f);
    return anim;
}

void buildSelectControl(Engine& e, GameObject* root) {
    GameObject* p = panel(e, root, "Panel_selectControl", Vec2(440.f, 270.f), kDepthPrompt);
    title(e, p, "title", "Choose your controls", -30.f);
    // The two choices mirror each other about the middle: this one spans -185 to -15 and the
    // joystick one 15 to 185, leaving a gap of 30 between them.
    textButton(e, p, "touch_btn", Vec2(-100.f, 12.f), Vec2(170.f, 84.f), "Touch", root,
               "touch_btn");
    textButton(e, p, "joystick_btn", Vec2(100.f, 12.f), Vec2(170.f, 84.f), "Joystick", root,
               "joystick_btn");
    // The check box is a plain 30 unit button with an 18 unit square inside it, which leaves a
    // border of 6 all round. The mark is a child of its own, so it can be shown or hidden without
    // touching the button.
    GameObject* chk = makeButton(e, p,
                                 {.name = "chkBtn",
                                  .offset = Vec2(-110.f, -84.f),
                                  .size = Vec2(30.f),
                                  .target = root,
                                  .method = "Chk_btn_function",
                                  .sprite = "white"});
    tint(chk, palette::kText);
    makeSprite(
        e, chk,
        {.name = "Checkmark", .size = Vec2(18.f), .sprite = "white", .color = palette::kGood});
    // Left-aligned so the words start next to the box: the label's left edge is at 30 - 120 = -90
    // and the box ends at -110 + 15 = -95.
    makeLabel(e, p,
              {.name = "chk_lbl",
               .offset = Vec2(30.f, -84.f),
               .size = Vec2(240.f, 30.f),
               .text = "Don't ask again",
               .fontSize = 20.f,
               .color = palette::kDim})
        ->getComponent<Label>()
        ->align = TextAlign::Left;
}

}  // namespace qb
