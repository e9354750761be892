// The gameplay scene "mode1", laid out for an 800 x 480 phone screen: timer at the top centre,
// money and key at the top left, pause at the top right, joystick at the bottom left, panels in
// the centre above a dark cover.
#include <string>

#include "hud/HUDScript.h"
#include "hud/PowerLooks.h"
#include "hud/SaveNotice.h"
#include "level/level_controller.h"
#include "level/scenes.h"
#include "menus/load_levels.h"
#include "menus/rate_us.h"
#include "objects/visual_effects.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "player/ChangePadSize.h"
#include "player/TouchCamera.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/game_constants.h"
#include "state/level_tables.h"
#include "store/store_script.h"
#include "tutorials/tutorial_cards.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

using namespace style;

void buildHud(Engine& e, GameObject* root, level_controller& lc, GameObject* camera) {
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
    lc.powers_anim = addAnimator(powers, AnimClip::PopIn, true);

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
}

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

// The end buttons of the completion panel each carry a small sparkle that the star count-up sends
// away as the stars land.
GameObject* endButton(Engine& e, GameObject* btns, const std::string& name, float x,
                      const std::string& sprite, GameObject* root, const std::string& method,
                      Ref<Animator>& sparkle) {
    GameObject* b = iconButton(e, btns, name, Vec2(x, 0.f), sprite, root, method);
    GameObject* s =
        makeSprite(e, b, "sparkle", anchor::kTopRight, Vec2(-6.f, -6.f), Vec2(22.f), "star_on");
    sparkle = addAnimator(s, AnimClip::Pulse, true);
    return b;
}

void buildLevelComplete(Engine& e, GameObject* root, level_controller& lc) {
    GameObject* p = panel(e, root, "Panel_levelComplete", Vec2(430.f, 300.f), kDepthPanel);
    lc.levelCompleteAnim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Level Complete", -30.f, palette::kGold);
    const Vec2 starAt[3] = {{-92.f, 48.f}, {0.f, 62.f}, {92.f, 48.f}};
    const float starSide[3] = {64.f, 78.f, 64.f};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = makeSprite(e, p, "star" + std::to_string(i + 1), anchor::kCentre,
                                      starAt[i], Vec2(starSide[i]), "star_off");
        GameObject* lit =
            makeSprite(e, slot, "star", anchor::kCentre, Vec2(0.f), Vec2(starSide[i]), "star_on");
        addAnimator(lit, AnimClip::PopIn, true, 0.2f);
    }
    makeLabel(e, p, "level_score_lbl", anchor::kCentre, Vec2(0.f, -12.f), Vec2(200.f, 26.f),
              "SCORE", 20.f, palette::kDim);
    GameObject* score = makeLabel(e, p, "level_score", anchor::kCentre, Vec2(0.f, -44.f),
                                  Vec2(200.f, 40.f), "0", 34.f, palette::kGold);
    score->getComponent<Label>()->bold = true;
    GameObject* btns =
        makeWidget(e, p, "btns", anchor::kBottom, Vec2(0.f, 52.f), Vec2(320.f, 70.f));
    endButton(e, btns, "home_btn", -96.f, "btn_home", root, "home_btn", lc.home_btnAnim);
    endButton(e, btns, "reload_btn", 0.f, "btn_reload", root, "reload_btn", lc.reload_btnAnim);
    endButton(e, btns, "nxt_btn", 96.f, "btn_next", root, "next_btn", lc.nxt_btnAnim);
}

void buildFailPrompt(Engine& e, GameObject* root, level_controller& lc) {
    GameObject* p = panel(e, root, "Panel_failPrompt", Vec2(380.f, 290.f), kDepthPanel);
    lc.levelFailAnim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    GameObject* heart =
        makeSprite(e, p, "Heart", anchor::kCentre, Vec2(0.f, 54.f), Vec2(100.f), "heart");
    addAnimator(heart, AnimClip::PopIn, true, 0.2f);
    makeLabel(e, p, "level_failed_lbl", anchor::kCentre, Vec2(0.f, -24.f), Vec2(320.f, 40.f),
              "Level Failed", 32.f, palette::kDanger)
        ->getComponent<Label>()
        ->bold = true;
    iconButton(e, p, "home_btn", Vec2(-56.f, -96.f), "btn_home", root, "home_btn");
    iconButton(e, p, "reload_btn", Vec2(56.f, -96.f), "btn_reload", root, "reload_btn");
}

void buildPausePrompt(Engine& e, GameObject* root, level_controller& lc) {
    GameObject* p = panel(e, root, "Panel_pausePrompt", Vec2(360.f, 280.f), kDepthPanel);
    lc.pausePromptAnim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Paused", -32.f);
    textButton(e, p, "resume_btn", Vec2(0.f, 40.f), Vec2(220.f, 64.f), "Resume", root, "resume_btn",
               palette::kGood);
    iconButton(e, p, "home_btn", Vec2(-108.f, -70.f), "btn_home", root, "home_btn");
    iconButton(e, p, "reload_btn", Vec2(-36.f, -70.f), "btn_reload", root, "reload_btn");
    iconButton(e, p, "setting_btn", Vec2(36.f, -70.f), "btn_settings", root, "setting_btn");
    iconButton(e, p, "store_btn_", Vec2(108.f, -70.f), "btn_shop", root, "store_btn_");
}

void buildSettings(Engine& e, GameObject* root, level_controller& lc) {
    // Opened over the pause panel, it stays clear of the cash and reward-video button above it.
    GameObject* p = panel(e, root, "settingPrompt", Vec2(460.f, 296.f), kDepthModal);
    lc.setting_anim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Settings", -28.f);
    // The switches' horizontal scale shows the state: sound off and joystick at +1.
    switchRow(e, p, "Sound", 60.f, "sound_img", "Off", "mute_btn", "On", "sound_btn", root);
    switchRow(e, p, "Controls", 0.f, "control_img", "Stick", "joystick_btn_setting", "Touch",
              "touch_btn_setting", root);
    text(e, p, "lbl_music", Vec2(-120.f, -60.f), Vec2(120.f, 30.f), "Music", 22.f);
    makeSlider(e, p, "music_slider", anchor::kCentre, Vec2(74.f, -60.f), Vec2(230.f, 24.f),
               GamePlayScript::savedMusicVolume(), root, "music_slider_btn");
    iconButton(e, p, "setting_cross_btn", Vec2(0.f, -114.f), "btn_close", root, "setting_cross_btn",
               52.f);
}

void buildSelectControl(Engine& e, GameObject* root) {
    GameObject* p = panel(e, root, "Panel_selectControl", Vec2(440.f, 270.f), kDepthPrompt);
    title(e, p, "title", "Choose your controls", -30.f);
    textButton(e, p, "touch_btn", Vec2(-100.f, 12.f), Vec2(170.f, 84.f), "Touch", root,
               "touch_btn");
    textButton(e, p, "joystick_btn", Vec2(100.f, 12.f), Vec2(170.f, 84.f), "Joystick", root,
               "joystick_btn");
    GameObject* chk = makeButton(e, p, "chkBtn", anchor::kCentre, Vec2(-110.f, -84.f), Vec2(30.f),
                                 root, "Chk_btn_function", "white");
    tint(chk, palette::kText);
    makeSprite(e, chk, "Checkmark", anchor::kCentre, Vec2(0.f), Vec2(18.f), "white",
               palette::kGood);
    makeLabel(e, p, "chk_lbl", anchor::kCentre, Vec2(30.f, -84.f), Vec2(240.f, 30.f),
              "Don't ask again", 20.f, palette::kDim)
        ->getComponent<Label>()
        ->align = TextAlign::Left;
}

void buildMenus(Engine& e, GameObject* root, level_controller& lc) {
    // The rate offer after every third completed level.
    buildRateUsPanel(e, root, root, kDepthModal);
    lc.rate_us_Feedback_prompt = childAt(root, "rate_us_Feedback_prompt");
    // A little high, so it covers the cash and reward-video button above the pause panel whole.
    buildStorePanel(e, root, root, "store_back_btn", kDepthModal)
        ->getComponent<Widget>()
        ->offset.y = 6.f;

    GameObject* tutorial =
        makeWidget(e, root, "Panel_tutorial", anchor::kCentre, Vec2(0.f), Vec2(800.f, 480.f));
    setDepth(tutorial, kDepthTutorial);
    buildTutorialCards(e, tutorial, root);
}

void buildIntroCover(Engine& e, GameObject* root) {
    GameObject* cover = makeSprite(e, root, "startingBlackScreen", anchor::kCentre, Vec2(0.f),
                                   kFullScreen, "black", palette::kCover);
    setDepth(cover, kDepthIntro);
    addAnimator(cover, AnimClip::FadeOut, false, 1.5f);
    const int mode = load_levels::current_mode, level = load_levels::currentLevel;
    const std::string text = levelSetting(mode, level) ? "Mode " + std::to_string(mode) +
                                                             "  -  Level " + std::to_string(level)
                                                       : std::string();
    makeLabel(e, cover, "level_title", anchor::kCentre, Vec2(0.f), Vec2(400.f, 50.f), text, 36.f,
              palette::kText);
}

// The look-around view: a see-through cover that keeps taps off the HUD while the fingers drag the
// camera, with the back button and a hint in the bottom-right corner. The cover hangs from the
// screen's bottom-right corner and reaches far to the left, so it covers every screen shape and its
// corner is the screen's.
void buildDragView(Engine& e, GameObject* root, GameObject* camera) {
    GameObject* view =
        makeWidget(e, root, "Panel_dragView", anchor::kBottomRight, Vec2(0.f), kFullScreen);
    view->getComponent<Widget>()->pivot = anchor::kBottomRight;
    setDepth(view, kDepthModal);
    makeHitBox(view);
    makeButton(e, view, "BackBu", anchor::kBottomRight, Vec2(-56.f, 56.f), Vec2(72.f), camera,
               "BackBu", "btn_back");
    GameObject* hint = makeSprite(e, view, "hint_bg", anchor::kBottomRight, Vec2(-250.f, 56.f),
                                  Vec2(300.f, 44.f), "panel", palette::kPanel);
    makeLabel(e, hint, "hint", anchor::kCentre, Vec2(0.f), Vec2(290.f, 36.f), "Drag to look around",
              20.f, palette::kText);
    camera->getComponent<drag_view>()->view = view;
    view->setActive(false);
}

void buildLevelError(Engine& e, GameObject* root) {
    GameObject* p = panel(e, root, "level_error_panel", Vec2(560.f, 260.f), kDepthError);
    title(e, p, "title", "This level could not be loaded", -30.f, palette::kDanger, 26.f);
    makeLabel(e, p, "message", anchor::kCentre, Vec2(0.f, 10.f), Vec2(540.f, 60.f), "", 15.f,
              palette::kDim);
    iconButton(e, p, "home_btn", Vec2(-56.f, -76.f), "btn_home", root, "home_btn");
    iconButton(e, p, "reload_btn", Vec2(56.f, -76.f), "btn_reload", root, "reload_btn");
    p->setActive(false);
}

GameObject* buildWorld(Engine& e) {
    GameObject* cam = e.createObject("Camera1");
    cam->setTag("MainCamera");
    // Looking straight down; the level content places the camera over its map.
    cam->transform().setPosition(Vec3(0.f, 20.f, 0.f));
    cam->transform().setEulerAngles(Vec3(90.f, 0.f, 0.f));
    cam->addComponent<Camera>()->orthographicSize = 6.f;
    auto* music = cam->addComponent<AudioSource>();
    music->loop = true;
    music->volume = GamePlayScript::savedMusicVolume();
    // The last entry is never drawn; it repeats the first so each of the three tracks can play.
    cam->addComponent<changeRandomBGSOUND>()->bgMusics = {"music_level1", "music_level2",
                                                          "music_level3", "music_level1"};

    GameObject* sfx = e.createObject("SoundController");
    auto* sc = sfx->addComponent<SoundController>();
    sc->audioSources = {sfx->addComponent<AudioSource>(), sfx->addComponent<AudioSource>()};
    sc->bgAudio = music;

    // The drag camera of the look-around view; off until the view opens.
    // At sensitivity 1 the floor follows the finger on a 720-pixel-high screen.
    auto* drag = cam->addComponent<TouchCamera>();
    drag->MoveSensitivityX = drag->MoveSensitivityY = 1.f;
    drag->setEnabled(false);
    cam->addComponent<cameraMovement>();
    cam->addComponent<drag_view>()->touchCamera = drag;

    // A white plane over the view that clears in the first second of the level.
    GameObject* fade = e.createObject("FadePlane");
    fade->transform().setLocalScale(Vec3(4000.f, 1.f, 4000.f));
    auto* fadeLook = fade->addComponent<MeshRenderer>();
    fadeLook->mesh = Mesh::Quad;
    fadeLook->material.texture = "white";
    fadeLook->material.transparent = true;
    fadeLook->material.unlit = true;
    fade->addComponent<FadePlane>();
    return cam;
}

}  // namespace

void registerGameplayScene(Engine& engine) {
    engine.registerScene(kGameplayScene, [](Engine& e) {
        GameObject* camera = buildWorld(e);

        GameObject* root = e.createObject("UI Root");
        auto* lc = root->addComponent<level_controller>();
        root->addComponent<GamePlayScript>()->setEnabled(false);
        auto* hud = root->addComponent<HUDScript>();
        hud->setEnabled(false);
        root->addComponent<PowerLooks>();
        root->addComponent<SaveNotice>();

        buildHud(e, root, *lc, camera);
        buildPowers(e, root, *hud);
        GameObject* shade = makeSprite(e, root, "bg_black", anchor::kCentre, Vec2(0.f), kFullScreen,
                                       "black", palette::kShade);
        setDepth(shade, kDepthShade);
        makeHitBox(shade);
        buildLevelComplete(e, root, *lc);
        buildFailPrompt(e, root, *lc);
        buildPausePrompt(e, root, *lc);
        buildSettings(e, root, *lc);
        buildMenus(e, root, *lc);
        buildIntroCover(e, root);
        buildSelectControl(e, root);
        buildDragView(e, root, camera);
        buildLevelError(e, root);
    });
}

}  // namespace qb
