// The gameplay scene "mode1", laid out for an 800 x 480 phone screen: the world and its camera,
// the HUD (hud/hud_widgets.cpp), the end panels, the pause panels (pause/pause_panels.cpp), the
// shop, the rate offer and the tutorial cards in the centre above a dark cover.
#include <string>

#include "hud/HUDScript.h"
#include "hud/PowerLooks.h"
#include "hud/SaveNotice.h"
#include "hud/hud_widgets.h"
#include "hud/intro_card.h"
#include "level/level_controller.h"
#include "level/scenes.h"
#include "level/show_me_the_way.h"
#include "menus/load_levels.h"
#include "menus/rate_us.h"
#include "objects/visual_effects.h"
#include "pause/pause_panels.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "player/TouchCamera.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/game_constants.h"
#include "state/ghost_price.h"
#include "store/store_script.h"
#include "tutorials/tutorial_cards.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

using namespace style;

void buildLevelComplete(Engine& e, GameObject* root, level_controller& lc) {
    EndSparkles sparkles;
    buildCompletionPanel(e, root, lc.levelCompleteAnim, sparkles);
    lc.home_btnAnim = sparkles.home;
    lc.reload_btnAnim = sparkles.reload;
    lc.nxt_btnAnim = sparkles.next;
}

// The failure panel: the broken heart, what caught the burglar ("caught_by_lbl", written as the
// panel comes in), and the replay as the first, widest choice with home beside it. The row leaves
// room on its right for one more round button. Like the completion panel it sits below the cash
// chip at the top of the screen.
void buildFailPrompt(Engine& e, GameObject* root, level_controller& lc) {
    GameObject* p = panel(e, root, "Panel_failPrompt", Vec2(420.f, 370.f), kDepthPanel);
    p->getComponent<Widget>()->offset.y = -46.f;
    lc.levelFailAnim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    GameObject* heart = makeSprite(
        e, p, {.name = "Heart", .offset = Vec2(0.f, 86.f), .size = Vec2(88.f), .sprite = "heart"});
    addAnimator(heart, AnimClip::PopIn, true, 0.2f);
    makeLabel(e, p,
              {.name = "level_failed_lbl",
               .offset = Vec2(0.f, 20.f),
               .size = Vec2(340.f, 40.f),
               .text = "Level Failed",
               .fontSize = 32.f,
               .color = palette::kDanger,
               .bold = true});
    makeLabel(e, p,
              {.name = "caught_by_lbl",
               .offset = Vec2(0.f, -20.f),
               .size = Vec2(380.f, 30.f),
               .color = palette::kText});
    GameObject* replay = textButton(e, p, "reload_btn", Vec2(-44.f, -94.f), Vec2(180.f, 62.f),
                                    "Replay", root, "reload_btn", palette::kGood);
    Label* replayText = replay->getComponent<Label>();
    replayText->fontSize = 28.f;
    replayText->bold = true;
    iconButton(e, p, "home_btn", Vec2(96.f, -94.f), "btn_home", root, "home_btn", 58.f);
    // Offered after the second failure of the level in a row.
    textButton(e, p, "ghost_btn", Vec2(0.f, -150.f), Vec2(250.f, 44.f), ghostOfferText(), root,
               "show_me_the_way_btn", palette::kGood);
}

// The bar over the ghost world while the ghost walks the route: what it is, and the way out.
GameObject* buildGhostBar(Engine& e, GameObject* root) {
    GameObject* bar = makeSprite(e, root,
                                 {.name = "Panel_ghost",
                                  .anchor = anchor::kTop,
                                  .offset = Vec2(0.f, -34.f),
                                  .size = Vec2(620.f, 56.f),
                                  .sprite = "panel",
                                  .color = palette::kPanel});
    setDepth(bar, kDepthModal);
    makeLabel(e, bar,
              {.name = "ghost_lbl",
               .offset = Vec2(-90.f, 0.f),
               .size = Vec2(400.f, 40.f),
               .text = "Show me the way: the ghost walks the 3-star route",
               .fontSize = 18.f,
               .color = palette::kText});
    textButton(e, bar, "ghost_stop_btn", Vec2(235.f, 0.f), Vec2(130.f, 42.f), "Play now", root,
               "ghost_stop_btn", palette::kGood);
    bar->setActive(false);
    return bar;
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
        makeWidget(e, root, {.name = "Panel_tutorial", .size = Vec2(800.f, 480.f)});
    setDepth(tutorial, kDepthTutorial);
    buildTutorialCards(e, tutorial, root);
}

void buildIntroCover(Engine& e, GameObject* root) {
    GameObject* cover = fillWindow(makeSprite(e, root,
                                              {.name = "startingBlackScreen",
                                               .size = kFullScreen,
                                               .sprite = "black",
                                               .color = palette::kCover}));
    setDepth(cover, kDepthIntro);
    addAnimator(cover, AnimClip::FadeOut, false, 1.5f);
    buildIntroCard(e, cover, load_levels::current_mode, load_levels::currentLevel);
}

// The look-around view: a see-through cover that keeps taps off the HUD while the fingers drag the
// camera, with the back button and a hint in the bottom-right corner. The cover hangs from the
// screen's bottom-right corner and reaches far to the left, so it covers every screen shape and its
// corner is the screen's.
void buildDragView(Engine& e, GameObject* root, GameObject* camera) {
    GameObject* view = fillWindow(makeWidget(
        e, root, {.name = "Panel_dragView", .anchor = anchor::kBottomRight, .size = kFullScreen}));
    view->getComponent<Widget>()->pivot = anchor::kBottomRight;
    setDepth(view, kDepthModal);
    makeHitBox(view);
    makeButton(e, view,
               {.name = "BackBu",
                .anchor = anchor::kBottomRight,
                .offset = Vec2(-56.f, 56.f),
                .size = Vec2(72.f),
                .target = camera,
                .method = "BackBu",
                .sprite = "btn_back"});
    GameObject* hint = makeSprite(e, view,
                                  {.name = "hint_bg",
                                   .anchor = anchor::kBottomRight,
                                   .offset = Vec2(-250.f, 56.f),
                                   .size = Vec2(300.f, 44.f),
                                   .sprite = "panel",
                                   .color = palette::kPanel});
    makeLabel(e, hint,
              {.name = "hint",
               .size = Vec2(290.f, 36.f),
               .text = "Drag to look around",
               .fontSize = 20.f,
               .color = palette::kText});
    camera->getComponent<drag_view>()->view = view;
    view->setActive(false);
}

void buildLevelError(Engine& e, GameObject* root) {
    GameObject* p = panel(e, root, "level_error_panel", Vec2(560.f, 260.f), kDepthError);
    title(e, p, "title", "This level could not be loaded", -30.f, palette::kDanger, 26.f);
    makeLabel(e, p,
              {.name = "message",
               .offset = Vec2(0.f, 10.f),
               .size = Vec2(540.f, 60.f),
               .fontSize = 15.f,
               .color = palette::kDim});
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
        auto* ghost = root->addComponent<ShowMeTheWay>();

        lc->powers_anim = buildHud(e, root, camera);
        buildPowers(e, root, *hud);
        GameObject* shade = fillWindow(makeSprite(e, root,
                                                  {.name = "bg_black",
                                                   .size = kFullScreen,
                                                   .sprite = "black",
                                                   .color = palette::kShade}));
        setDepth(shade, kDepthShade);
        makeHitBox(shade);
        buildLevelComplete(e, root, *lc);
        buildFailPrompt(e, root, *lc);
        lc->pausePromptAnim = buildPausePrompt(e, root);
        lc->setting_anim = buildSettings(e, root);
        buildMenus(e, root, *lc);
        buildIntroCover(e, root);
        buildSelectControl(e, root);
        buildDragView(e, root, camera);
        buildLevelError(e, root);
        ghost->Panel_ghost = buildGhostBar(e, root);
    });
}

}  // namespace qb
