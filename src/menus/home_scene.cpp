// The home scene "home", laid out for an 800 x 480 phone screen: the home page over the level
// page, and the shop, settings, help, exit, rate-us and privacy panels above them.
#include <string>
#include <vector>

#include "menus/home.h"
#include "menus/load_levels.h"
#include "menus/rateUs_feedBack.h"
#include "menus/rate_us.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "store/store_script.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

using namespace style;

// Both pages cover the whole window, so these depths alone decide which one shows: the home page
// at 5 hides the level page at 1 for as long as it is active. The gap leaves room for parts such
// as the locked note, which sits at depth 2.
constexpr int kDepthLevelPage = 1;
constexpr int kDepthHomePage = 5;

// The floor, the game's name and its line.
void homeTitle(Engine& e, GameObject* pg) {
    // A floor of tiles under the figure, the vault wheel behind it.
    makeSprite(e, pg,
               {.name = "floor",
                .anchor = anchor::kBottom,
                .offset = Vec2(0.f, 60.f),
                .size = Vec2(2400.f, 120.f),
                .sprite = "floor",
                .color = Color{0.6f, 0.65f, 0.75f, 1.f}});
    GameObject* name = makeLabel(e, pg,
                                 {.name = "name",
                                  .anchor = anchor::kTop,
                                  .offset = Vec2(0.f, -70.f),
                                  .size = Vec2(600.f, 90.f),
                                  .text = "Quobblet",
                                  .fontSize = 68.f,
                                  .color = palette::kGold,
                                  .bold = true});
    addAnimator(name, AnimClip::FadeOut, false, 0.5f);
    makeLabel(e, pg,
              {.name = "tagline",
               .anchor = anchor::kTop,
               .offset = Vec2(0.f, -130.f),
               .size = Vec2(600.f, 30.f),
               .text = "Grab the cash. Find the key. Don't get caught.",
               .fontSize = 20.f,
               .color = palette::kDim});
}

// The figures either side of the play button: the burglar with his takings and the vault.
void homeFigures(Engine& e, GameObject* pg) {
    // A gold ring turns behind the play button.
    GameObject* roller = makeSprite(
        e, pg,
        {.name = "roller", .offset = Vec2(0.f, -40.f), .size = Vec2(230.f), .sprite = "base"});
    // The second is set on the returned animator, after the clip has been attached, so one turn of
    // the ring takes 3 instead of the default.
    addAnimator(roller, AnimClip::Spin, false)->period = 3.f;
    GameObject* player = makeSprite(e, pg,
                                    {.name = "player",
                                     .offset = Vec2(-240.f, -30.f),
                                     .size = Vec2(180.f),
                                     .sprite = "burglar_portrait"});
    addAnimator(player, AnimClip::Pulse, false);
    // The money is a child of the portrait, not of the page, so its offset is counted from the
    // portrait: -240 + 70 and -30 + 14 put it at (-170, -16) on the page, and it follows when the
    // portrait moves or pulses.
    makeSprite(e, player,
               {.name = "hand", .offset = Vec2(70.f, 14.f), .size = Vec2(60.f), .sprite = "money"});

    // The vault the play sequence spins open.
    GameObject* roller1 =
        makeWidget(e, pg, {.name = "roller_1", .offset = Vec2(230.f, -20.f), .size = Vec2(190.f)});
    // The holder roller_1 draws nothing itself; it keeps the shadow and the wheel as separate
    // children, so the wheel can spin without turning the shadow. The shadow is 204 wide against
    // 190 and sits 8 lower, so it shows 7 at each side and 15 below, and is hidden at the top.
    GameObject* shadow = makeSprite(e, roller1,
                                    {.name = "shadow",
                                     .offset = Vec2(0.f, -8.f),
                                     .size = Vec2(204.f),
                                     .sprite = "knob",
                                     .color = Color{0.f, 0.f, 0.f, 0.4f}});
    addAnimator(shadow, AnimClip::Pulse, false);
    GameObject* upper =
        makeSprite(e, roller1, {.name = "roller_upper", .size = Vec2(190.f), .sprite = "vault"});
    addAnimator(upper, AnimClip::Spin, false)->period = 0.5f;
    // The open vault has the same offset and size as roller_1, so changing from one to the other
    // does not make the vault jump. Move or resize both together.
    makeSprite(e, pg,
               {.name = "roller_2",
                .offset = Vec2(230.f, -20.f),
                .size = Vec2(190.f),
                .sprite = "vault_open"});
}

void homeMenuRow(Engine& e, GameObject* pg, GameObject* root) {
    // The row of menu buttons along the bottom.
    // Each carries its word underneath, since a trophy, a chart and a padlock say little to a new
    // player on their own.
    const struct {
        // The object's name and the method its click calls are separate strings, and they differ
        // in some rows: "rate_btn" calls openrateUs_prompt. Both are plain text, so the compiler
        // does not notice a misspelt one.
        const char* name;
        const char* method;
        const char* sprite;
        const char* label;
    } row[] = {{"setting_btn", "setting_btn", "btn_settings", "Settings"},
               {"store_btn", "store_btn", "btn_shop", "Shop"},
               {"achivementBtn", "achievement_btn", "btn_trophy", "Trophies"},
               {"score_btn", "score_btn", "btn_leaderboard", "Ranking"},
               {"rate_btn", "openrateUs_prompt", "btn_rate", "Rate us"},
               {"help_btn", "help_btn", "btn_help", "Help"},
               {"privacy_btn", "privacy_open", "btn_privacy", "Privacy"}};
    // The bound and the first offset both depend on there being seven rows. Centres run from -252
    // to 252 in steps of 84, which centres the row; with n buttons the start would be -42 * (n -
    // 1), so an eighth needs -294 and a bound of 8. Labels are 84 wide, exactly one step, so
    // neighbours meet without overlapping.
    for (int i = 0; i < 7; ++i) {
        GameObject* b = makeButton(e, pg,
                                   {.name = row[i].name,
                                    .anchor = anchor::kBottom,
                                    .offset = Vec2(-252.f + 84.f * i, 60.f),
                                    .size = Vec2(64.f),
                                    .target = root,
                                    .method = row[i].method,
                                    .sprite = row[i].sprite});
        makeLabel(e, b,
                  {.name = "label",
                   .offset = Vec2(0.f, -44.f),
                   .size = Vec2(84.f, 20.f),
                   .text = row[i].label,
                   .fontSize = 15.f,
                   .color = palette::kText});
    }
}

void homeVideoAndCash(Engine& e, GameObject* pg) {
    // The rewarded video; the ads' reward-video behaviour takes its click. The player's cash sits
    // under it, so what a watched video paid shows at once: "coin_lbl" is the label that
    // behaviour rewrites when the reward is taken.
    // Both stand in the top-right corner, clear of the title's right end.
    GameObject* video = textButton(e, pg, "adColonyBtn", Vec2(-82.f, -44.f), Vec2(132.f, 44.f),
                                   "Video +50", nullptr, "", palette::kGood);
    // The offset passed above is meant for this corner, so the anchor has to change with it: a
    // centre 82 left of the edge and a width of 132 leave a margin of 16.
    video->getComponent<Widget>()->anchor = anchor::kTopRight;
    video->getComponent<Label>()->fontSize = 20.f;
    // This shares the video button's centre line. The button ends 66 below the top edge and the
    // chip starts at 74, leaving a gap of 8.
    cashChip(e, pg,
             {.name = "cash",
              .anchor = anchor::kTopRight,
              .offset = Vec2(-82.f, -94.f),
              .size = Vec2(124.f, 40.f),
              .amountName = "coin_lbl"});
}

void buildHomePage(Engine& e, GameObject* root) {
    GameObject* pg = fillWindow(makeSprite(e, root,
                                           {.name = "home_panel",
                                            .size = kFullScreen,
                                            .sprite = "white",
                                            .color = palette::kBackdrop}));
    setDepth(pg, kDepthHomePage);
    // The hit area covers the whole backdrop, so a tap that misses the buttons stops here and does
    // not reach the level buttons lying underneath.
    makeHitBox(pg);
    homeTitle(e, pg);
    homeFigures(e, pg);
    // The button has the same centre as the ring from homeFigures. At 150 against 230 it leaves 40
    // of the ring visible all round, so the two offsets must stay equal.
    GameObject* play = makeButton(e, pg,
                                  {.name = "play_btn",
                                   .offset = Vec2(0.f, -40.f),
                                   .size = Vec2(150.f),
                                   .target = root,
                                   .method = "play_btn",
                                   .sprite = "btn_play"});
    addAnimator(play, AnimClip::Pulse, true)->period = 1.2f;

    homeMenuRow(e, pg, root);
    homeVideoAndCash(e, pg);
}

// Level i (from 0) of mode m on its page: its number and stars when open, a padlock when locked,
// "Soon" for a level still to come. A click goes to the page's behaviour.
GameObject* levelButton(Engine& e, GameObject* page, GameObject* pg, int m, int i) {
    const int col = i % 6, line = i / 6;
    // The name is the level number counted from 1, while i counts from 0. The same names return on
    // each mode's page, so a search by name has to start from the right page. All the buttons of
    // one mode share a method, such as OnLevelBtnClick_mode2 for m = 2.
    GameObject* b = makeButton(e, page,
                               {.name = std::to_string(i + 1),
                                .offset = Vec2(-275.f + 110.f * col, 95.f - 95.f * line),
                                .size = Vec2(92.f, 82.f),
                                .target = pg,
                                .method = "OnLevelBtnClick_mode" + std::to_string(m)});
    addAnimator(b, AnimClip::Pulse, false);
    // The three looks, "unlock", "lock" and "soon", are all built into the button and none is
    // hidden here. The page's behaviour has to pick the one that fits, and finds them by these
    // child names.
    GameObject* unlock = makeWidget(e, b, {.name = "unlock", .size = Vec2(92.f, 82.f)});
    makeLabel(e, unlock,
              {.name = "number",
               .offset = Vec2(0.f, 10.f),
               .size = Vec2(80.f, 40.f),
               .text = std::to_string(i + 1),
               .fontSize = 32.f,
               .bold = true});
    // The stars are named str1 to str3 and stand at x -24, 0 and 24. The middle one hangs 3 lower
    // than the others, at y -27, which gives the row a slight curve.
    for (int s = 1; s <= 3; ++s)
        makeSprite(e, unlock,
                   {.name = "str" + std::to_string(s),
                    .offset = Vec2(-24.f + 24.f * (s - 1), -24.f + (s == 2 ? -3.f : 0.f)),
                    .size = Vec2(24.f),
                    .sprite = "star_on"});
    makeSprite(e, b, {.name = "lock", .size = Vec2(44.f), .sprite = "lock"});
    // This look has a dimmed number of its own, because the one under "unlock" disappears together
    // with its holder.
    GameObject* soon = makeWidget(e, b, {.name = "soon", .size = Vec2(92.f, 82.f)});
    makeLabel(e, soon,
              {.name = "number",
               .offset = Vec2(0.f, 12.f),
               .size = Vec2(80.f, 30.f),
               .text = std::to_string(i + 1),
               .color = palette::kDim});
    makeLabel(e, soon,
              {.name = "text",
               .offset = Vec2(0.f, -18.f),
               .size = Vec2(88.f, 24.f),
               .text = "Soon",
               .fontSize = 15.f,
               .color = palette::kDim});
    return b;
}

// A locked mode's page says what opens it; the page shows it while the mode's first level is
// still locked.
void lockedNote(Engine& e, GameObject* page, int m) {
    // Pass only modes from 2 up: the text names the mode before, so m = 2 reads "Finish Mode 1 to
    // open", and m = 1 would name a mode 0.
    GameObject* note = makeSprite(e, page,
                                  {.name = "locked_note",
                                   .size = Vec2(420.f, 64.f),
                                   .sprite = "panel",
                                   .color = palette::kPanel});
    // The note lies across the middle row of level buttons, so it needs the higher depth to be
    // readable over them.
    setDepth(note, 2);
    makeSprite(e, note,
               {.name = "lock",
                .anchor = anchor::kLeft,
                .offset = Vec2(36.f, 0.f),
                .size = Vec2(36.f),
                .sprite = "lock"});
    // The text is shifted 20 to the right to make room for the padlock. The padlock ends at -156
    // from the note's centre and the text box starts at -150.
    makeLabel(e, note,
              {.name = "text",
               .offset = Vec2(20.f, 0.f),
               .size = Vec2(340.f, 40.f),
               .text = "Finish Mode " + std::to_string(m - 1) + " to open",
               .color = palette::kGold,
               .bold = true});
}

void buildLevelPage(Engine& e, GameObject* root) {
    GameObject* pg = fillWindow(makeSprite(e, root,
                                           {.name = "level_panel",
                                            .size = kFullScreen,
                                            .sprite = "white",
                                            .color = palette::kBackdrop}));
    setDepth(pg, kDepthLevelPage);
    makeHitBox(pg);
    // The level buttons call their methods on this page object, because load_levels lives here.
    // Back, settings and the mode tabs go to root instead. The pointer is kept so that the loop
    // below can hand over the buttons.
    auto* ll = pg->addComponent<load_levels>();
    title(e, pg, "title", "Choose a level", -26.f, palette::kGold);
    // Back and settings in the top corners.
    iconButton(e, pg, "levelPg_back_btn", Vec2(50.f, -40.f), "btn_back", root, "levelPg_back_btn",
               52.f)
        ->getComponent<Widget>()
        ->anchor = anchor::kTopLeft;
    // It has the same name and method as the settings button on the home page, so one handler on
    // root serves both pages.
    iconButton(e, pg, "setting_btn", Vec2(-50.f, -40.f), "btn_settings", root, "setting_btn", 52.f)
        ->getComponent<Widget>()
        ->anchor = anchor::kTopRight;
    // The tabs are centred at x -150, 0 and 150, with 14 between them. Each uses one string, such
    // as "mode2_tab", as both its object name and its method.
    for (int m = 1; m <= 3; ++m)
        textButton(e, pg, "mode" + std::to_string(m) + "_tab",
                   Vec2(-150.f + 150.f * (m - 1), 150.f), Vec2(136.f, 44.f),
                   "Mode " + std::to_string(m), root, "mode" + std::to_string(m) + "_tab",
                   palette::kLocked)
            ->getComponent<Label>()
            ->fontSize = 20.f;

    // Shifted down by 40, the view reaches from 110 to -190, which keeps its top 18 below the
    // tabs.
    GameObject* view = makeWidget(
        e, pg, {.name = "Scroll View", .offset = Vec2(0.f, -40.f), .size = Vec2(700.f, 300.f)});
    auto* scroll = view->addComponent<ScrollView>();
    scroll->vertical = false;
    // The width is the last page's offset plus its own width, 1470 + 700. If kMode3Page or the
    // page width changes, this must change too, or the end of mode 3 cannot be scrolled into view.
    scroll->contentSize = Vec2(2170.f, 300.f);
    // The page positions come from the same constants that serve as scroll offsets, so scrolling
    // to kMode2Page brings that page's left edge to the view's left edge. With 700-wide pages they
    // cover 0 to 700, 753 to 1453 and 1470 to 2170, without overlap.
    const float pageX[3] = {0.f, home::kMode2Page.x, home::kMode3Page.x};
    for (int m = 1; m <= 3; ++m) {
        GameObject* page = makeWidget(e, view,
                                      {.name = "mode" + std::to_string(m),
                                       .anchor = anchor::kBottomLeft,
                                       .offset = Vec2(pageX[m - 1], 0.f),
                                       .size = Vec2(700.f, 300.f)});
        // With the pivot in the lower left corner, the offset gives the page's left edge. With a
        // centred pivot, the first page would start at -350, half outside the content.
        page->getComponent<Widget>()->pivot = Vec2(0.f);
        // This must stay a reference: it binds to the chosen array inside load_levels, so the loop
        // fills the component's own slots and not a copy.
        auto& buttons = m == 1 ? ll->levelBtn : m == 2 ? ll->levelBtn2 : ll->levelBtn3;
        // Eighteen is the six by three grid of levelButton. One more would start a fourth line at
        // y -190, below the 300-high view, and would also need a larger array.
        for (int i = 0; i < 18; ++i) {
            buttons[i] = levelButton(e, page, pg, m, i);
        }
        // Mode 1 has no mode before it to finish, so it gets no note.
        if (m > 1) lockedNote(e, page, m);
    }
}

void buildSettings(Engine& e, GameObject* root, home& h) {
    GameObject* p = panel(e, root, "settingPrompt", Vec2(460.f, 320.f), kDepthModal);
    // The home behaviour keeps this animator so that it can drive the panel's pop-in later; the
    // other panels' animators are not stored.
    h.setting_anim = addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Settings", -28.f);
    // Root receives the two control choices by method name. The saved volume is read while the
    // scene is being built, so the music row starts from the player's last setting.
    settingsRows(e, p, root, "joystick_btn", "touch_btn", GamePlayScript::savedMusicVolume());
    iconButton(e, p, "setting_cross_btn", Vec2(0.f, -122.f), "btn_close", root, "setting_cross_btn",
               52.f);
}

GameObject* buildTextPanel(Engine& e, GameObject* root, const std::string& name,
                           const std::string& head, const std::vector<std::string>& lines,
                           const std::string& closeMethod) {
    // The same body serves help and privacy; closeMethod becomes both the close button's name and
    // the method it calls on root.
    GameObject* p = panel(e, root, name, Vec2(600.f, 380.f), kDepthModal);
    addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", head, -28.f, palette::kGold);
    // Lines go down in steps of 34 from y 110, so six lines end at -60. The close button's top
    // edge is at -120: a seventh line at -94 still fits, an eighth at -128 would run into it. Long
    // sentences are split by the caller, one entry to a line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(e, p, "line" + std::to_string(i + 1), Vec2(0.f, 110.f - 34.f * i), Vec2(560.f, 30.f),
             lines[i], 18.f, palette::kText);
    iconButton(e, p, closeMethod, Vec2(0.f, -146.f), "btn_close", root, closeMethod, 52.f);
    return p;
}

void buildExitPanel(Engine& e, GameObject* root) {
    GameObject* p = panel(e, root, "exit_panel", Vec2(400.f, 220.f), kDepthModal);
    addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Leave the game?", -30.f);
    text(e, p, "question", Vec2(0.f, 14.f), Vec2(360.f, 30.f), "Your progress is kept.", 18.f);
    // The two buttons mirror each other around the centre with 20 between them. Green marks the
    // choice that stays, red the one that quits.
    textButton(e, p, "exit_no", Vec2(-80.f, -60.f), Vec2(140.f, 54.f), "Stay", root, "exit_no",
               palette::kGood);
    textButton(e, p, "exit_yes", Vec2(80.f, -60.f), Vec2(140.f, 54.f), "Quit", root, "exit_yes",
               palette::kDanger);
}

}  // namespace

void registerHomeScene(Engine& engine) {
    // Nothing is created at registration. The builder captures nothing and works only on the
    // engine handed to it, so it can run again whenever the scene is loaded.
    engine.registerScene("home", [](Engine& e) {
        // The play sequence's cameras; the menu is drawn by the UI alone.
        e.createObject("Camera");
        e.createObject("Camera_pro");
        e.createObject("Camera_pro2");
        GameObject* sfx = e.createObject("SoundController");
        auto* sc = sfx->addComponent<SoundController>();
        // The braces evaluate from left to right, so the source added first takes index 0 and the
        // second index 1. Code that picks a source by index relies on that order.
        sc->audioSources = {sfx->addComponent<AudioSource>(), sfx->addComponent<AudioSource>()};

        GameObject* root = e.createObject("UI Root");
        // The behaviour is added before the panels because they take root as their click target,
        // and because buildSettings and the lines below write into its fields.
        auto* h = root->addComponent<home>();
        buildLevelPage(e, root);
        buildHomePage(e, root);
        buildStorePanel(e, root, root, "store_close_btn", kDepthModal);
        buildSettings(e, root, *h);
        buildTextPanel(e, root, "help_panel", "How to play",
                       {"Walk the burglar by touch, or steer with the joystick.",
                        "Pick up the cash and at least one key,",
                        "then leave through the exit before the time runs out.",
                        "Officers, cameras and lasers must not catch you:",
                        "hack computers to switch lasers off,",
                        "and buy powers in the shop for the hard levels."},
                       "help_back_btn");
        buildExitPanel(e, root);
        h->privacy_policy_prompt =
            buildTextPanel(e, root, "privacy_panel", "Privacy",
                           {"Your progress and settings stay on this device.",
                            "With your consent the game signs you in to game",
                            "services for achievements and the leaderboard,",
                            "and shows ads that keep it free. A random id made",
                            "on this device is the only id that is ever sent."},
                           "privacy_close");
        h->Panel_rate_us = buildRateUsPanel(e, root, root, kDepthModal + 2);
        // The rate-us panel starts hidden. It is built two depths above the other modal panels, so
        // once shown it lies over them.
        h->Panel_rate_us->setActive(false);
        // The box is found by name, so this has to come after the code that builds it. The object
        // itself must exist; the test below only covers a missing component.
        h->rate_us_Feedback_prompt = childAt(root, "rate_us_Feedback_prompt");
        // Sent from home, the feedback box brings the menu's pages back.
        if (auto* box = h->rate_us_Feedback_prompt->getComponent<rateUs_feedBack>()) {
            // These names must match the ones given in buildHomePage and buildLevelPage, and both
            // pages must already be built.
            box->home_pg = childAt(root, "home_panel");
            box->level_pg = childAt(root, "level_panel");
        }

        GameObject* clouds = fillWindow(makeSprite(e, root,
                                                   {.name = "clouds",
                                                    .size = kFullScreen,
                                                    .sprite = "white",
                                                    .color = Color{0.86f, 0.92f, 1.f, 1.f}}));
        setDepth(clouds, kDepthIntro);
        // A pale sheet over the whole window fades away within 2.5, uncovering the finished menu.
        addAnimator(clouds, AnimClip::FadeOut, true, 2.5f);
        // This widget has no sprite, so it is invisible and only its hit box matters: while
        // active, it catches taps during the intro. Nothing in this builder switches it off again.
        GameObject* blocker =
            fillWindow(makeWidget(e, root, {.name = "box collider", .size = kFullScreen}));
        // The depth puts it above the clouds and the panels, so no button below can take a tap
        // first.
        setDepth(blocker, kDepthError);
        makeHitBox(blocker);
    });
}

}  // namespace qb
