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

// A power button of the powers menu: its picture, the stock in a corner ("value") and a dark
// cover over it while the stock is spent ("disable").
GameObject* powerButton(Engine& e, GameObject* powers, const std::string& name, float y,
                        const std::string& sprite, GameObject* root, const std::string& handler) {
    GameObject* b = iconButton(e, powers, name, Vec2(0.f, y), sprite, root, handler, 46.f);
    GameObject* off =
        makeSprite(e, b, "disable", anchor::kCentre, Vec2(0.f), Vec2(46.f), "power_disabled");
    setDepth(off, 1);
    GameObject* badge =
        makeSprite(e, b, "badge", anchor::kBottomRight, Vec2(-4.f, 5.f), Vec2(22.f), "power_badge");
    setDepth(badge, 2);
    GameObject* value = makeLabel(e, b, "value", anchor::kBottomRight, Vec2(-4.f, 5.f), Vec2(22.f),
                                  "0", 14.f, palette::kText);
    setDepth(value, 3);
    value->getComponent<Label>()->bold = true;
    return b;
}

// A power's bar: an icon beside a draining fill. Bars take the slots as the powers start.
GameObject* powerBar(Engine& e, GameObject* holder, const std::string& name,
                     const std::string& icon, Color fillColor) {
    GameObject* bar =
        makeSprite(e, holder, name, anchor::kCentre, Vec2(0.f), Vec2(150.f, 22.f), "slider");
    makeSprite(e, bar, "icon", anchor::kLeft, Vec2(-14.f, 0.f), Vec2(28.f), icon);
    GameObject* fill = makeSprite(e, bar, "fill", anchor::kLeft, Vec2(75.f, 0.f), Vec2(142.f, 14.f),
                                  "button", fillColor);
    fill->getComponent<Sprite>()->fill = FillMethod::Horizontal;
    return bar;
}

}  // namespace

Ref<Animator> buildHud(Engine& e, GameObject* root, GameObject* camera) {
    GameObject* timerIcon = makeSprite(e, root, "timer_icon", anchor::kTop, Vec2(-46.f, -30.f),
                                       Vec2(38.f), "timer_icon");
    addAnimator(timerIcon, AnimClip::Blink, false);
    GameObject* timer = makeLabel(e, root, "TimerLabel", anchor::kTop, Vec2(14.f, -30.f),
                                  Vec2(80.f, 40.f), "00", 32.f, palette::kText);
    timer->getComponent<Label>()->bold = true;
    // The seconds played so far: a small captioned chip beside the countdown, so the second number
    // reads as what it is.
    GameObject* played = makeSprite(e, root, "counter_chip", anchor::kTop, Vec2(116.f, -30.f),
                                    Vec2(96.f, 20.f), "panel", palette::kPanel);
    GameObject* caption = makeLabel(e, played, "counter_caption", anchor::kCentre, Vec2(-20.f, 0.f),
                                    Vec2(56.f, 20.f), "played", 12.f, palette::kDim);
    caption->getComponent<Label>()->align = TextAlign::Right;
    GameObject* counter = makeLabel(e, played, "counter", anchor::kCentre, Vec2(34.f, 0.f),
                                    Vec2(36.f, 20.f), "0", 14.f, palette::kText);
    counter->getComponent<Label>()->align = TextAlign::Left;

    // The coin rests mirrored (the money count-up puts it back at x scale -1.25), so its picture is
    // painted mirrored to read the right way round.
    GameObject* coin = makeSprite(e, root, "coin_icon", anchor::kTopLeft, Vec2(34.f, -30.f),
                                  Vec2(30.f), "coin_icon_mirrored");
    coin->transform().setLocalScale(Vec3(-1.25f, 1.25f, 1.f));
    addAnimator(coin, AnimClip::Pulse, false);
    // The world point under the coin, where a taken pickup's coin flies.
    e.createObject("dollar")->addComponent<FollowHudWidget>()->widget = coin;
    GameObject* money = makeLabel(e, root, "currentMoney", anchor::kTopLeft, Vec2(104.f, -30.f),
                                  Vec2(100.f, 36.f), "0", 28.f, palette::kGold);
    money->getComponent<Label>()->align = TextAlign::Left;
    money->getComponent<Label>()->bold = true;
    GameObject* key = makeSprite(e, root, "isKeyCollected_img", anchor::kTopLeft,
                                 Vec2(186.f, -30.f), Vec2(34.f), "key_icon");
    addAnimator(key, AnimClip::Pulse, false);

    makeButton(e, root, "pause_btn", anchor::kTopRight, Vec2(-36.f, -34.f), Vec2(52.f), root,
               "pause_btn", "btn_pause");
    GameObject* more = makeButton(e, root, "more_btn", anchor::kLeft, Vec2(36.f, 40.f), Vec2(52.f),
                                  root, "more_btn", "button", "+");
    tint(more, palette::kButton);
    addAnimator(more, AnimClip::Pulse, false);
    GameObject* powers = makeSprite(e, root, "powers", anchor::kLeft, Vec2(104.f, 40.f),
                                    Vec2(72.f, 300.f), "panel", palette::kPanel);
    Ref<Animator> powersAnim = addAnimator(powers, AnimClip::PopIn, true);

    GameObject* pad =
        makeTouchJoystick(e, root, "Left Pad", anchor::kBottomLeft, Vec2(127.f, 117.f), 134.f);
    pad->setTag("rightPad");
    pad->transform().find("knob")->gameObject().setTag("rightJoy");
    // The pad's picture is placed by its pixel rectangle, which follows the screen on both axes.
    pad->getComponent<Sprite>()->setEnabled(false);
    pad->addComponent<ScreenPicture>();
    pad->addComponent<ChangePadSize>();

    // Beside the key icon: opens the look-around view.
    makeButton(e, root, "look_btn", anchor::kTopLeft, Vec2(250.f, -30.f), Vec2(44.f), camera,
               "look_btn", "btn_look");

    GameObject* cash = makeSprite(e, root, "total_money_bg", anchor::kTop, Vec2(0.f, -70.f),
                                  Vec2(190.f, 42.f), "panel", palette::kPanel);
    setDepth(cash, kDepthCash);
    makeSprite(e, cash, "coin", anchor::kLeft, Vec2(26.f, 0.f), Vec2(28.f), "coin_icon");
    makeLabel(e, cash, "total_money", anchor::kCentre, Vec2(16.f, 0.f), Vec2(130.f, 36.f), "0",
              26.f, palette::kGold);
    // The reward-video button sits with the cash it adds to, so it shows only at a level's end;
    // the reward-video behaviour of the ads takes its click.
    GameObject* video = makeButton(e, cash, "adcoBtn", anchor::kRight, Vec2(70.f, 0.f),
                                   Vec2(116.f, 42.f), nullptr, "", "button", "Video +50");
    video->getComponent<Sprite>()->color = palette::kGood;
    video->getComponent<Label>()->fontSize = 18.f;

    if (auto* view = camera->getComponent<Camera>())
        fitViewClearOfHud(e, *view, prefStore().getFlag(key::isJoystick));
    return powersAnim;
}

void fitViewClearOfHud(Engine& e, Camera& view, bool joystick) {
    // The top row ends 60 virtual pixels down (the pause button); the "+" button 62 in from the
    // left edge.
    SafeAreaInsets bands{66.f, 64.f, 66.f, 0.f};
    Rect pad;
    const Input& in = e.input();
    if (joystick && ChangePadSize::padRect("Left Pad", in.screenWidth(), in.screenHeight(), pad))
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
void buildPowers(Engine& e, GameObject* root, HUDScript& hud) {
    GameObject* powers = &root->transform().find("powers")->gameObject();
    struct Button {
        Ref<GameObject> HUDScript::*field;
        const char* name;
        const char* sprite;
        const char* handler;
    };
    const Button buttons[] = {
        {&HUDScript::InvisiblePowerButton, "InvisiblePowerButton", "power_invisible",
         "OnInvisiblePowerClick"},
        {&HUDScript::timePowerButton, "timePowerButton", "power_time", "OnTimerPowerClick"},
        {&HUDScript::FreezePowerButton, "FreezePowerButton", "power_freeze", "OnFreezePowerClick"},
        {&HUDScript::ShieldPowerButton, "ShieldPowerButton", "power_shield", "OnShieldPowerClick"},
        {&HUDScript::GluePowerButton, "GluePowerButton", "power_glue", "OnGluePowerClick"},
        {&HUDScript::NoisePowerButton, "NoisePowerButton", "power_noise", "OnNoisePowerClick"}};
    float y = 120.f;
    for (const Button& b : buttons) {
        hud.*b.field = powerButton(e, powers, b.name, y, b.sprite, root, b.handler);
        y -= 48.f;
    }

    GameObject* bars =
        makeWidget(e, root, "power_bars", anchor::kTopRight, Vec2(-96.f, -84.f), Vec2(0.f));
    const char* slotNames[5] = {"first", "second", "third", "forth", "fifth"};
    Ref<GameObject> HUDScript::*slots[5] = {&HUDScript::first, &HUDScript::second,
                                            &HUDScript::third, &HUDScript::forth,
                                            &HUDScript::fifth};
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = makeWidget(e, bars, slotNames[i], anchor::kCentre,
                                      Vec2(0.f, -30.f * static_cast<float>(i)), Vec2(150.f, 22.f));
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

    // The hacking bar fills over the HUD while the burglar works a computer.
    GameObject* gameplay =
        makeWidget(e, root, "Panel_GamePlay", anchor::kCentre, Vec2(0.f), Vec2(800.f, 480.f));
    GameObject* base = makeSprite(e, gameplay, "BaseBar", anchor::kTop, Vec2(0.f, -104.f),
                                  Vec2(300.f, 46.f), "panel", palette::kPanel);
    makeLabel(e, base, "title", anchor::kTop, Vec2(0.f, -9.f), Vec2(280.f, 16.f), "HACKING", 13.f,
              palette::kDim)
        ->getComponent<Label>()
        ->bold = true;
    makeSprite(e, base, "track", anchor::kBottom, Vec2(0.f, 11.f), Vec2(270.f, 14.f), "slider");
    GameObject* fill = makeSprite(e, base, "BarToFill", anchor::kBottom, Vec2(0.f, 11.f),
                                  Vec2(266.f, 10.f), "button", palette::kGood);
    fill->getComponent<Sprite>()->fill = FillMethod::Horizontal;
    base->setActive(false);

    // The password display and its keypad: the HUD hides it when the level starts.
    GameObject* pass = panel(e, root, "PasswordSystemManager", Vec2(300.f, 320.f), kDepthModal);
    for (int i = 0; i < 4; ++i)
        makeLabel(e, pass, "PasswordLabel_" + std::to_string(i), anchor::kTop,
                  Vec2(-72.f + 48.f * static_cast<float>(i), -36.f), Vec2(40.f, 40.f), "-", 30.f,
                  palette::kGold);
    for (int d = 0; d < 10; ++d) {
        const int col = d == 0 ? 1 : (d - 1) % 3, row = d == 0 ? 3 : (d - 1) / 3;
        textButton(
            e, pass, "key_" + std::to_string(d),
            Vec2(-70.f + 70.f * static_cast<float>(col), 40.f - 52.f * static_cast<float>(row)),
            Vec2(60.f, 44.f), std::to_string(d), root, "OnPasswordClick");
    }
}

}  // namespace qb
