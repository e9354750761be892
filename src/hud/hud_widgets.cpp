#include "hud/hud_widgets.h"

#include <algorithm>
#include <string>

#include "hud/HUDScript.h"
#include "objects/visual_effects.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "player/ChangePadSize.h"
#include "state/saved_keys.h"
#include "ui/ui_style.h"

namespace qb {

using namespace style;

namespace {

// The HUD's bands round the level's view, in virtual pixels: the top row ends 60 down (the pause
// button), the "+" button 62 in from the left edge; the right band holds the pause button and,
// below it, the running powers' bars.
constexpr float kTopBand = 64.f;
constexpr float kSideBand = 66.f;
constexpr float kPowerBarSide = 48.f;

constexpr float kPowerButtonSide = 46.f;
constexpr const char* kPowerButtons[] = {"InvisiblePowerButton", "timePowerButton",
                                         "FreezePowerButton",    "ShieldPowerButton",
                                         "GluePowerButton",      "NoisePowerButton"};

// A power button of the powers menu: its picture, the stock in a corner ("value", on a badge that
// stays clear of the next button) and a dark cover over it while the stock is spent ("disable").
// `layOutPowers` places it.
GameObject* powerButton(Engine& e, GameObject* powers, const std::string& name,
                        const std::string& sprite, GameObject* root, const std::string& handler) {
    GameObject* b = iconButton(e, powers, name, Vec2(0.f), sprite, root, handler, kPowerButtonSide);
    GameObject* off = makeSprite(
        e, b, {.name = "disable", .size = Vec2(kPowerButtonSide), .sprite = "power_disabled"});
    setDepth(off, 1);
    GameObject* badge = makeSprite(e, b,
                                   {.name = "badge",
                                    .anchor = anchor::kBottomRight,
                                    .offset = Vec2(-8.f, 10.f),
                                    .size = Vec2(22.f),
                                    .sprite = "power_badge"});
    setDepth(badge, 2);
    GameObject* value = makeLabel(e, b,
                                  {.name = "value",
                                   .anchor = anchor::kBottomRight,
                                   .offset = Vec2(-8.f, 10.f),
                                   .size = Vec2(22.f),
                                   .text = "0",
                                   .fontSize = 14.f,
                                   .color = palette::kText,
                                   .bold = true});
    setDepth(value, 3);
    return b;
}

// A running power's bar, round so a column of them fits the HUD's right band: the power's icon
// ringed by its colour, which drains round the ring as the power runs out. Bars take the slots as
// the powers start.
GameObject* powerBar(Engine& e, GameObject* holder, const std::string& name,
                     const std::string& icon, Color fillColor) {
    GameObject* bar = makeSprite(
        e, holder,
        {.name = name, .size = Vec2(kPowerBarSide), .sprite = "knob", .color = palette::kInset});
    GameObject* fill = makeSprite(
        e, bar,
        {.name = "fill", .size = Vec2(kPowerBarSide), .sprite = "knob", .color = fillColor});
    fill->getComponent<Sprite>()->fill = FillMethod::Radial;
    GameObject* picture =
        makeSprite(e, bar, {.name = "icon", .size = Vec2(kPowerBarSide - 14.f), .sprite = icon});
    setDepth(picture, 1);
    return bar;
}

// The powers menu beside the "+" button: one column of six in the touch scheme; two columns of
// three in the joystick scheme, so it stays above the pad and inside the band the view leaves
// it (right of the "+" button, left of the pad's right edge).
void layOutPowers(GameObject* powers, bool joystick) {
    auto* frame = powers ? powers->getComponent<Widget>() : nullptr;
    if (!frame) return;
    frame->size = joystick ? Vec2(124.f, 160.f) : Vec2(72.f, 300.f);
    frame->offset = Vec2(joystick ? 130.f : 104.f, 40.f);
    for (int i = 0; i < 6; ++i) {
        Transform* t = powers->transform().find(kPowerButtons[i]);
        auto* w = t ? t->gameObject().getComponent<Widget>() : nullptr;
        if (!w) continue;
        const float row = static_cast<float>(joystick ? i / 2 : i);
        w->offset = joystick ? Vec2(i % 2 == 0 ? -26.f : 26.f, 50.f - 50.f * row)
                             : Vec2(0.f, 120.f - 48.f * row);
    }
}

// The countdown and, beside it, the seconds played so far.
void buildClock(Engine& e, GameObject* root) {
    GameObject* timerIcon = makeSprite(e, root,
                                       {.name = "timer_icon",
                                        .anchor = anchor::kTop,
                                        .offset = Vec2(-46.f, -30.f),
                                        .size = Vec2(38.f),
                                        .sprite = "timer_icon"});
    addAnimator(timerIcon, AnimClip::Blink, false);
    makeLabel(e, root,
              {.name = "TimerLabel",
               .anchor = anchor::kTop,
               .offset = Vec2(14.f, -30.f),
               .size = Vec2(80.f, 40.f),
               .text = "00",
               .fontSize = 32.f,
               .color = palette::kText,
               .bold = true});
    // The seconds played so far: a small captioned chip beside the countdown, so the second number
    // reads as what it is.
    GameObject* played = makeSprite(e, root,
                                    {.name = "counter_chip",
                                     .anchor = anchor::kTop,
                                     .offset = Vec2(116.f, -30.f),
                                     .size = Vec2(96.f, 20.f),
                                     .sprite = "panel",
                                     .color = palette::kPanel});
    makeLabel(e, played,
              {.name = "counter_caption",
               .offset = Vec2(-20.f, 0.f),
               .size = Vec2(56.f, 20.f),
               .text = "played",
               .fontSize = 12.f,
               .color = palette::kDim,
               .align = TextAlign::Right});
    makeLabel(e, played,
              {.name = "counter",
               .offset = Vec2(34.f, 0.f),
               .size = Vec2(36.f, 20.f),
               .text = "0",
               .fontSize = 14.f,
               .color = palette::kText,
               .align = TextAlign::Left});
}

// What the burglar has taken: the money of the level and the key.
void buildTakings(Engine& e, GameObject* root) {
    // The coin rests mirrored (the money count-up puts it back at x scale -1.25), so its picture is
    // painted mirrored to read the right way round.
    GameObject* coin = makeSprite(e, root,
                                  {.name = "coin_icon",
                                   .anchor = anchor::kTopLeft,
                                   .offset = Vec2(34.f, -30.f),
                                   .size = Vec2(30.f),
                                   .sprite = "coin_icon_mirrored"});
    coin->transform().setLocalScale(Vec3(-1.25f, 1.25f, 1.f));
    addAnimator(coin, AnimClip::Pulse, false);
    // The world point under the coin, where a taken pickup's coin flies.
    e.createObject("dollar")->addComponent<FollowHudWidget>()->widget = coin;
    makeLabel(e, root,
              {.name = "currentMoney",
               .anchor = anchor::kTopLeft,
               .offset = Vec2(104.f, -30.f),
               .size = Vec2(100.f, 36.f),
               .text = "0",
               .fontSize = 28.f,
               .color = palette::kGold,
               .bold = true,
               .align = TextAlign::Left});
    GameObject* key = makeSprite(e, root,
                                 {.name = "isKeyCollected_img",
                                  .anchor = anchor::kTopLeft,
                                  .offset = Vec2(186.f, -30.f),
                                  .size = Vec2(34.f),
                                  .sprite = "key_icon"});
    addAnimator(key, AnimClip::Pulse, false);
}

// Pause, the powers button and its menu, the joystick pad and the look-around button; the menu's
// animator.
Ref<Animator> buildControls(Engine& e, GameObject* root, GameObject* camera) {
    makeButton(e, root,
               {.name = "pause_btn",
                .anchor = anchor::kTopRight,
                .offset = Vec2(-36.f, -34.f),
                .size = Vec2(52.f),
                .target = root,
                .method = "pause_btn",
                .sprite = "btn_pause"});
    GameObject* more = makeButton(e, root,
                                  {.name = "more_btn",
                                   .anchor = anchor::kLeft,
                                   .offset = Vec2(36.f, 40.f),
                                   .size = Vec2(52.f),
                                   .target = root,
                                   .method = "more_btn",
                                   .text = "+"});
    tint(more, palette::kButton);
    addAnimator(more, AnimClip::Pulse, false);
    GameObject* powers = makeSprite(e, root,
                                    {.name = "powers",
                                     .anchor = anchor::kLeft,
                                     .offset = Vec2(104.f, 40.f),
                                     .size = Vec2(72.f, 300.f),
                                     .sprite = "panel",
                                     .color = palette::kPanel});
    Ref<Animator> powersAnim = addAnimator(powers, AnimClip::PopIn, true);

    GameObject* pad = makeTouchJoystick(e, root,
                                        {.name = "Left Pad",
                                         .anchor = anchor::kBottomLeft,
                                         .offset = Vec2(127.f, 117.f),
                                         .side = 134.f});
    pad->setTag("rightPad");
    pad->transform().find("knob")->gameObject().setTag("rightJoy");
    // The pad's picture is placed by its pixel rectangle, which follows the screen on both axes.
    pad->getComponent<Sprite>()->setEnabled(false);
    pad->addComponent<ScreenPicture>();
    pad->addComponent<ChangePadSize>();

    // Beside the key icon: opens the look-around view.
    makeButton(e, root,
               {.name = "look_btn",
                .anchor = anchor::kTopLeft,
                .offset = Vec2(250.f, -30.f),
                .size = Vec2(44.f),
                .target = camera,
                .method = "look_btn",
                .sprite = "btn_look"});
    return powersAnim;
}

// The saved cash with the reward-video button, shown at a level's end.
void buildCash(Engine& e, GameObject* root) {
    GameObject* cash = cashChip(e, root,
                                {.name = "total_money_bg",
                                 .anchor = anchor::kTop,
                                 .offset = Vec2(0.f, -70.f),
                                 .size = Vec2(190.f, 42.f),
                                 .amountName = "total_money",
                                 .fontSize = 26.f});
    setDepth(cash, kDepthCash);
    // The reward-video button sits with the cash it adds to, so it shows only at a level's end;
    // the reward-video behaviour of the ads takes its click.
    GameObject* video = makeButton(e, cash,
                                   {.name = "adcoBtn",
                                    .anchor = anchor::kRight,
                                    .offset = Vec2(70.f, 0.f),
                                    .size = Vec2(116.f, 42.f),
                                    .text = "Video +50"});
    video->getComponent<Sprite>()->color = palette::kGood;
    video->getComponent<Label>()->fontSize = 18.f;
}

}  // namespace

Ref<Animator> buildHud(Engine& e, GameObject* root, GameObject* camera) {
    buildClock(e, root);
    buildTakings(e, root);
    Ref<Animator> powersAnim = buildControls(e, root, camera);
    buildCash(e, root);
    if (auto* view = camera->getComponent<Camera>())
        fitViewClearOfHud(e, *view, prefStore().getFlag(key::isJoystick));
    return powersAnim;
}

void fitViewClearOfHud(Engine& e, Camera& view, bool joystick) {
    if (GameObject* root = e.find("UI Root"))
        if (Transform* powers = root->transform().find("powers"))
            layOutPowers(&powers->gameObject(), joystick);
    SafeAreaInsets bands{kSideBand, kTopBand, kSideBand, 0.f};
    Rect pad;
    const Input& in = e.input();
    if (joystick && ChangePadSize::padRect("Left Pad", safeScreenRect(in), pad))
        bands.left =
            std::max(bands.left, (pad.x + pad.w - safeScreenRect(in).x) / uiScale(in) + 6.f);
    if (bands == view.viewInsets) return;
    const Rect before = view.viewRect();
    view.viewInsets = bands;
    const Rect after = view.viewRect();
    const float narrowing = (before.w / before.h) / (after.w / after.h);
    view.orthographicSize *= std::max(1.f, narrowing);
}

// The six power buttons in the powers menu, the five bars and their slots down the right edge,
// the hacking bar and the password panel, all wired to the HUD.
namespace {

// The hacking gauge at the foot of the right band, below the running powers' gauges, while the
// burglar works a computer: a ring that fills round the computer's screen.
void buildHackingBar(Engine& e, GameObject* root) {
    GameObject* base = makeSprite(e, root,
                                  {.name = "BaseBar",
                                   .anchor = anchor::kBottomRight,
                                   .offset = Vec2(-kSideBand * 0.5f, 70.f),
                                   .size = Vec2(kPowerBarSide),
                                   .sprite = "knob",
                                   .color = palette::kInset});
    GameObject* fill = makeSprite(e, base,
                                  {.name = "BarToFill",
                                   .size = Vec2(kPowerBarSide),
                                   .sprite = "knob",
                                   .color = palette::kGood});
    fill->getComponent<Sprite>()->fill = FillMethod::Radial;
    setDepth(makeSprite(
                 e, base,
                 {.name = "icon", .size = Vec2(kPowerBarSide - 18.f), .sprite = "computer_screen"}),
             1);
    makeLabel(e, base,
              {.name = "title",
               .offset = Vec2(0.f, -34.f),
               .size = Vec2(kSideBand - 6.f, 16.f),
               .text = "HACKING",
               .fontSize = 10.f,
               .color = palette::kDim,
               .bold = true});
    base->setActive(false);
}

// The password display and its keypad: the HUD hides it when the level starts.
void buildPasswordPad(Engine& e, GameObject* root) {
    GameObject* pass = panel(e, root, "PasswordSystemManager", Vec2(300.f, 320.f), kDepthModal);
    for (int i = 0; i < 4; ++i)
        makeLabel(e, pass,
                  {.name = "PasswordLabel_" + std::to_string(i),
                   .anchor = anchor::kTop,
                   .offset = Vec2(-72.f + 48.f * static_cast<float>(i), -36.f),
                   .size = Vec2(40.f, 40.f),
                   .text = "-",
                   .fontSize = 30.f,
                   .color = palette::kGold});
    for (int d = 0; d < 10; ++d) {
        const int col = d == 0 ? 1 : (d - 1) % 3, row = d == 0 ? 3 : (d - 1) / 3;
        textButton(
            e, pass, "key_" + std::to_string(d),
            Vec2(-70.f + 70.f * static_cast<float>(col), 40.f - 52.f * static_cast<float>(row)),
            Vec2(60.f, 44.f), std::to_string(d), root, "OnPasswordClick");
    }
}

}  // namespace

void buildPowers(Engine& e, GameObject* root, HUDScript& hud) {
    GameObject* powers = &root->transform().find("powers")->gameObject();
    struct Button {
        Ref<GameObject> HUDScript::*field;
        const char* sprite;
        const char* handler;
    };
    const Button buttons[] = {
        {&HUDScript::InvisiblePowerButton, "power_invisible", "OnInvisiblePowerClick"},
        {&HUDScript::timePowerButton, "power_time", "OnTimerPowerClick"},
        {&HUDScript::FreezePowerButton, "power_freeze", "OnFreezePowerClick"},
        {&HUDScript::ShieldPowerButton, "power_shield", "OnShieldPowerClick"},
        {&HUDScript::GluePowerButton, "power_glue", "OnGluePowerClick"},
        {&HUDScript::NoisePowerButton, "power_noise", "OnNoisePowerClick"}};
    for (int i = 0; i < 6; ++i)
        hud.*buttons[i].field =
            powerButton(e, powers, kPowerButtons[i], buttons[i].sprite, root, buttons[i].handler);
    layOutPowers(powers, prefStore().getFlag(key::isJoystick));

    // The slots run down the right band under the pause button, each bar whole inside the band.
    GameObject* bars = makeWidget(e, root,
                                  {.name = "power_bars",
                                   .anchor = anchor::kTopRight,
                                   .offset = Vec2(-kSideBand * 0.5f, -kTopBand - 32.f),
                                   .size = Vec2(0.f)});
    const char* slotNames[5] = {"first", "second", "third", "forth", "fifth"};
    Ref<GameObject> HUDScript::*slots[5] = {&HUDScript::first, &HUDScript::second,
                                            &HUDScript::third, &HUDScript::forth,
                                            &HUDScript::fifth};
    for (int i = 0; i < 5; ++i) {
        GameObject* slot =
            makeWidget(e, bars,
                       {.name = slotNames[i],
                        .offset = Vec2(0.f, -(kPowerBarSide + 6.f) * static_cast<float>(i)),
                        .size = Vec2(kPowerBarSide)});
        slot->setTag("empty");
        hud.*slots[i] = slot;
    }
    hud.InvisiblePower_bar =
        powerBar(e, bars, "InvisiblePower_bar", "power_invisible", {0.62f, 0.55f, 0.95f, 1.f});
    hud.FreezePower_bar =
        powerBar(e, bars, "FreezePower_bar", "power_freeze", {0.45f, 0.85f, 1.f, 1.f});
    hud.ShieldPower_bar =
        powerBar(e, bars, "ShieldPower_bar", "power_shield", {0.35f, 0.6f, 1.f, 1.f});
    hud.GluePower_bar = powerBar(e, bars, "GluePower_bar", "power_glue", {0.95f, 0.75f, 0.2f, 1.f});
    hud.NoisePower_bar =
        powerBar(e, bars, "NoisePower_bar", "power_noise", {0.35f, 0.8f, 0.45f, 1.f});

    // The layer over the HUD where a taken pickup's pop shows.
    makeWidget(e, root, {.name = "Panel_GamePlay", .size = Vec2(800.f, 480.f)});
    buildHackingBar(e, root);
    buildPasswordPad(e, root);
}

}  // namespace qb
