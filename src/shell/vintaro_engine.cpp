/*
 * Boots the program by registering the "engine" scene, whose builder makes a splash, a shell
 * object that outlives scene loads, and the prompts that hang under it. The shell's awake names
 * the handlers that the prompt buttons call, and start then fills the saved defaults and either
 * waits on the privacy prompt or moves on to "home". Both ways to "home" pass through
 * startServices first. From then on update runs each frame and fits the music to the active scene.
 */
#include "shell/vintaro_engine.h"

#include <charconv>

#include "ads/AdEngine.h"
#include "ads/ads.h"
#include "hud/SaveNotice.h"
#include "platform/components.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/host_activity.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/host_calls.h"
#include "state/saved_keys.h"
#include "state/scene_flags.h"
#include "ui/ui_style.h"

namespace qb {

void vintaro_engine::awake() {
    engine().dontDestroyOnLoad(&gameObject());
    defineMethod("accept_privacy", [this] { accept_privacy(); });
    defineMethod("privacy_policy_btn", [this] { privacy_policy_btn(); });
    defineMethod("openrateUs_prompt", [this] { rate_.open(); });
    defineMethod("rateUsStarsTap", [this] { rate_.tapStar(Ui::BtnName); });
    // The button is looked up when the tap arrives, not captured here, because the scene builder
    // sets Panel_rate_us only after it has added this component.
    defineMethod("rate_Yes_btn",
                 [this] { rate_.yes(childAt(Panel_rate_us.get(), "rate_Yes_btn")); });
    defineMethod("rate_No_btn", [this] { rate_.no(); });
    defineMethod("feedBack_close", [this] { rate_.closeFeedback(); });
    setGameRequestHandler([this](const std::string& count) { gameRequest(count); });
}

// The handler set in awake holds `this`, so it must go before the object does; a later request
// from the host would otherwise call into a destroyed shell.
void vintaro_engine::onDestroy() {
    setGameRequestHandler({});
}

void vintaro_engine::start() {
    // The rate-us flow gets its two panels here and not in awake, since the scene builder fills
    // both references after addComponent.
    rate_.panel = Panel_rate_us;
    rate_.feedback = rate_us_Feedback_prompt;
    AppID = gameSettings().getString("shell.app_id", "0000");
    // Every saved default is in place before any menu or level reads it.
    GamePlayScript::loadSavedState();
    PrefStore& p = prefStore();
    // The flag is true while the notice still waits for an answer, and accept_privacy sets it to
    // false. An absent key means nobody has answered yet, so it is stored as true and the prompt
    // comes up.
    if (!p.hasKey(key::isPrivacyPolicy)) p.setFlag(key::isPrivacyPolicy, true);
    if (p.getFlag(key::isPrivacyPolicy)) {
        if (GameObject* prompt = privacy_policy_prompt.get()) prompt->setActive(true);
        startRoutine("hide_splash_coroutine", hide_splash_coroutine());
    } else {
        if (GameObject* prompt = privacy_policy_prompt.get()) prompt->setActive(false);
        startServices();
        engine().loadScene("home");
    }
}

// Needs AppID to be filled already; start reads it from the settings before either path can get
// here.
void vintaro_engine::startServices() {
    AdEngine::get().Login();
    host::set_AppId(AppID.get());
}

// Clearing the flag is what makes the next launch take the other branch of start, straight to
// "home" without the prompt.
void vintaro_engine::accept_privacy() {
    prefStore().setFlag(key::isPrivacyPolicy, false);
    if (GameObject* prompt = privacy_policy_prompt.get()) prompt->setActive(false);
    startServices();
    engine().loadScene("home");
}

void vintaro_engine::privacy_policy_btn() {
    const std::string url = gameSettings().getString("shell.privacy_url");
    if (url.rfind("https://", 0) != 0) {
        logLine(
            "The privacy policy address (shell.privacy_url) is not an https address; not opened");
        return;
    }
    Device::get().openURL(url);
}

// Started only on the branch that shows the prompt; it leaves the host's splash up for 1.5 seconds
// and then takes it down.
Routine vintaro_engine::hide_splash_coroutine() {
    co_await WaitSeconds{1.5f};
    host::hideSplashView();
}

// The volume is read from the saved value every frame, so a change saved anywhere is heard on the
// next frame without any message to the shell. A scene that neither branch names leaves the music
// as it was.
void vintaro_engine::update() {
    Device::get().setSleepTimeout(-1);
    const float volume = GamePlayScript::savedMusicVolume();
    const std::string& scene = engine().activeSceneName();
    GameObject* bgObj = childAt(&gameObject(), "SoundController/BG");
    // The path must match the object names given in registerEngineScene; if either object is
    // missing, bg stays null and the menu music is skipped.
    AudioSource* bg = bgObj ? bgObj->getComponent<AudioSource>() : nullptr;
    if (scene == "home" || scene == "engine") {
        if (bg) {
            bg->mute = false;
            bg->volume = volume;
            if (!bg->isPlaying()) bg->play();
        }
    } else if (scene == "mode1") {
        // In a level the menu track is muted, not stopped, and the music on Camera1 takes the
        // saved volume instead. Back in "home" the track is unmuted, and play is called only if it
        // is no longer running.
        if (bg) bg->mute = true;
        if (GameObject* cam = engine().find("Camera1"))
            if (auto* music = cam->getComponent<AudioSource>()) music->volume = volume;
    }
}

// The whole text must be consumed: "12" stores 12, while "12a" stops early, "" and " 5" do not
// parse and "99999999999" is out of range, so these leave the count alone. A minus sign is
// accepted.
void vintaro_engine::gameRequest(const std::string& count) {
    int n = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (ec == std::errc() && end == count.data() + count.size()) SceneFlags::invited_friends = n;
}

namespace {

// The method names given to the two buttons must equal those defined in awake, because the shell
// is their target and finds the handler by name.
void buildPrivacyPrompt(Engine& e, GameObject* shell, vintaro_engine& v) {
    using namespace style;
    GameObject* p = panel(e, shell, "privacy_policy_prompt", Vec2(580.f, 350.f), kDepthPrompt);
    p->getComponent<Widget>()->offset = Vec2(0.f, -30.f);
    addAnimator(p, AnimClip::PopIn, true, 0.25f);
    title(e, p, "title", "Your privacy", -28.f, palette::kGold);
    const char* lines[] = {
        "Quobblet keeps your progress on this device.",
        "With your consent it signs you in to game services",
        "for achievements and the leaderboard, and shows",
        "ads that keep the game free.",
        "Nothing is sent anywhere before you accept.",
    };
    // Each line sits 27 units below the one before: 92, 65, 38, 11 and -16. The count 5 must
    // follow the length of the array, and index 4, the last line, is the gold one.
    for (int i = 0; i < 5; ++i)
        text(e, p, "line" + std::to_string(i + 1), Vec2(0.f, 92.f - 27.f * i), Vec2(540.f, 26.f),
             lines[i], 17.f, i == 4 ? palette::kGold : palette::kText);
    textButton(e, p, "privacy_policy_btn", Vec2(0.f, -62.f), Vec2(300.f, 40.f),
               "Read the privacy policy", shell, "privacy_policy_btn")
        ->getComponent<Label>()
        ->fontSize = 18.f;
    textButton(e, p, "accept_privacy", Vec2(0.f, -125.f), Vec2(220.f, 60.f), "Accept", shell,
               "accept_privacy", palette::kGood);
    // Built hidden; start decides from the saved flag whether to show it.
    p->setActive(false);
    v.privacy_policy_prompt = p;
}

}  // namespace

void registerEngineScene(Engine& engine) {
    engine.registerScene("engine", [](Engine& e) {
        using namespace style;
        // The splash backdrop belongs to the scene and goes with it.
        GameObject* splash = fillWindow(makeSprite(e, nullptr,
                                                   {.name = "splash",
                                                    .size = kFullScreen,
                                                    .sprite = "white",
                                                    .color = palette::kBackdrop}));
        makeLabel(e, splash,
                  {.name = "name",
                   .offset = Vec2(0.f, 200.f),
                   .size = Vec2(500.f, 60.f),
                   .text = "Quobblet",
                   .fontSize = 44.f,
                   .color = palette::kGold,
                   .bold = true});

        GameObject* shell = e.createObject("vintaro_engine");
        auto* v = shell->addComponent<vintaro_engine>();
        shell->addComponent<SaveNotice>()->untilALevelStarts = true;
        GameObject* sound = e.createObject("SoundController", shell);
        GameObject* bg = e.createObject("BG", sound);
        auto* music = bg->addComponent<AudioSource>();
        music->clip = "music_menu";
        music->loop = true;
        // The scene is built before start has written the defaults, so the volume comes from
        // savedMusicVolume, which falls back to 1.0 when nothing is saved.
        music->volume = GamePlayScript::savedMusicVolume();
        buildPrivacyPrompt(e, shell, *v);
        v->Panel_rate_us = buildRateUsPanel(e, shell, shell, kDepthPrompt + 2);
        v->Panel_rate_us->setActive(false);
        v->rate_us_Feedback_prompt = childAt(shell, "rate_us_Feedback_prompt");
        // The ad engine, the reward-video behaviour and the ad prompts live as long as the shell.
        installAds(e);
    });
}

}  // namespace qb
