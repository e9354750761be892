/*
 * Builds three full-screen prompts under one kept-alive root and shows or hides them as the ad
 * engine raises its events. makeAdPrompts assembles the objects and hands them to loadingScript,
 * which subscribes while enabled and switches the prompts. Enabling a loading prompt starts its
 * own LoadingAd countdown, so a prompt can come down by event, by back key or by time-out. These
 * ways share loadingpromtenable, which has to be cleared whenever the video prompt goes.
 */
#include "ads/loadingScript.h"

#include "ads/AdEngine.h"
#include "ads/ad_server.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "ui/ui_style.h"

namespace qb {
namespace {

constexpr Color kShade{0.f, 0.f, 0.f, 0.62f};
constexpr Color kBox{0.13f, 0.15f, 0.23f, 0.97f};
constexpr Color kText{0.96f, 0.97f, 1.f, 1.f};
constexpr Color kBar{0.30f, 0.72f, 0.42f, 1.f};
constexpr Color kTrack{0.25f, 0.28f, 0.36f, 1.f};
constexpr Color kButton{0.22f, 0.56f, 0.86f, 1.f};
// Over every scene's panels, under the ads themselves.
constexpr int kDepthPrompts = 150;

// Returns the prompt already inactive, so it stays hidden until a handler turns it on. Its child
// must keep the name "box", because addProgress and makeAdPrompts look it up by that name and use
// the result unchecked.
GameObject* promptBox(Engine& e, GameObject* root, const std::string& name,
                      const std::string& text) {
    GameObject* prompt = style::fillWindow(makeSprite(
        e, root, {.name = name, .size = style::kFullScreen, .sprite = "black", .color = kShade}));
    makeHitBox(prompt);  // nothing underneath takes a tap while it is up
    GameObject* box = makeSprite(
        e, prompt, {.name = "box", .size = Vec2(460.f, 190.f), .sprite = "panel", .color = kBox});
    makeLabel(e, box,
              {.name = "text",
               .offset = Vec2(0.f, 40.f),
               .size = Vec2(420.f, 60.f),
               .text = text,
               .fontSize = 26.f,
               .color = kText});
    prompt->setActive(false);
    return prompt;
}

// Expects a prompt made by promptBox. The track goes in first and the bar has the same offset and
// size, so the unfilled part of the bar shows the track.
void addProgress(Engine& e, GameObject* prompt, bool videoPrompt) {
    GameObject* box = &prompt->transform().find("box")->gameObject();
    makeSprite(e, box,
               {.name = "track",
                .offset = Vec2(0.f, -20.f),
                .size = Vec2(360.f, 18.f),
                .sprite = "panel",
                .color = kTrack});
    GameObject* bar = makeSprite(e, box,
                                 {.name = "loading",
                                  .offset = Vec2(0.f, -20.f),
                                  .size = Vec2(360.f, 18.f),
                                  .sprite = "panel",
                                  .color = kBar});
    // The bar keeps its full 360 width; progress changes fillAmount alone, from 0 to 1.
    bar->getComponent<Sprite>()->fill = FillMethod::Horizontal;
    bar->getComponent<Sprite>()->fillAmount = 0.f;
    GameObject* pct = makeLabel(e, box,
                                {.name = "PERCENTAGE",
                                 .offset = Vec2(0.f, -55.f),
                                 .size = Vec2(200.f, 30.f),
                                 .text = "0%",
                                 .fontSize = 22.f,
                                 .color = kText});
    auto* overlay = prompt->addComponent<LoadingAd>();
    overlay->loading = bar;
    overlay->PERCENTAGE = pct;
    // Only the video prompt raises loadingpromtenable, so a time-out of the interstitial prompt
    // must leave the flag alone.
    overlay->clearsLoadingFlag = videoPrompt;
}

}  // namespace

void loadingScript::awake() {
    // The name has to match the method string of the OK button, whose target is the root carrying
    // this script.
    defineMethod("SorryOk", [this] { SorryOk(); });
}

void loadingScript::start() {
    engine().dontDestroyOnLoad(&gameObject());
}

void loadingScript::onEnable() {
    // Each slot of ids_ belongs to one event; onDisable must pair the same slot with the same
    // event, or it would drop the wrong subscription.
    ids_[0] = AdEngine::OnLoadingAd().subscribe([this] { EnableAdPrompt(); });
    ids_[1] = AdEngine::OnAdLoaded().subscribe([this] { DisableAdPrompt(); });
    ids_[2] = AdEngine::OnSorryPrompt().subscribe([this] { EnableSorryPrompt(); });
    ids_[3] = AdEngine::OnInterLoadingAd().subscribe([this] { EnableInterAdPrompt(); });
    ids_[4] = AdEngine::OnInterAdLoaded().subscribe([this] { DisableInterAdPrompt(); });
}

void loadingScript::onDisable() {
    AdEngine::OnLoadingAd().unsubscribe(ids_[0]);
    AdEngine::OnAdLoaded().unsubscribe(ids_[1]);
    AdEngine::OnSorryPrompt().unsubscribe(ids_[2]);
    AdEngine::OnInterLoadingAd().unsubscribe(ids_[3]);
    AdEngine::OnInterAdLoaded().unsubscribe(ids_[4]);
}

// A loading prompt covers the whole screen and waits on a network; the back key gives up the wait.
// The screen under it does not see that press.
void loadingScript::update() {
    Input& input = engine().input();
    if (!input.backKeyDown()) return;
    // One press closes at most one prompt, the video one first. The key is taken only when a
    // prompt was showing; otherwise, and with just the sorry prompt up, the press is left for
    // others.
    if (GameObject* p = LoadingPrompt.get(); p && p->activeInHierarchy()) {
        // Goes through the same method as a loaded ad, so the flag is cleared together with the
        // prompt.
        DisableAdPrompt();
        input.takeBackKey();
    } else if (GameObject* q = InterLoadingPrompt.get(); q && q->activeInHierarchy()) {
        DisableInterAdPrompt();
        input.takeBackKey();
    }
}

void loadingScript::EnableAdPrompt() {
    // The flag is set even if the prompt object is gone; the reference is checked separately.
    loadingpromtenable = true;
    if (GameObject* p = LoadingPrompt.get()) p->setActive(true);
}

void loadingScript::DisableAdPrompt() {
    loadingpromtenable = false;
    if (GameObject* p = LoadingPrompt.get()) p->setActive(false);
}

void loadingScript::EnableSorryPrompt() {
    if (GameObject* p = SorryPrompt.get()) p->setActive(true);
}

void loadingScript::EnableInterAdPrompt() {
    // Offline the interstitial prompt is not shown at all, so the player does not wait on a search
    // without a network.
    if (!deviceOnline()) return;
    if (GameObject* p = InterLoadingPrompt.get()) p->setActive(true);
}

void loadingScript::DisableInterAdPrompt() {
    if (GameObject* p = InterLoadingPrompt.get()) p->setActive(false);
}

void loadingScript::SorryOk() {
    if (GameObject* p = SorryPrompt.get()) p->setActive(false);
}

void LoadingAd::onEnable() {
    // Every enable puts the lifetime back to 15 seconds, so a different startTime set beforehand
    // does not last.
    startTime = 15.f;
    Start1();
}

void LoadingAd::onDisable() {
    stopRoutine("COROUTINE");
}

void LoadingAd::Start1() {
    // Stopping first keeps a repeated call from leaving two countdowns writing to the same bar.
    stopRoutine("COROUTINE");
    startRoutine("COROUTINE", progress());
}

Routine LoadingAd::progress() {
    // Elapsed time is local to the routine, so each start counts from zero.
    float elapsed = 0.f;
    for (;;) {
        // Tested before the frame's time is added, so the prompt closes on the pass after the
        // limit is reached.
        if (elapsed >= startTime) {
            // The prompt times out: it comes down, and with it the flag that holds the back key.
            if (clearsLoadingFlag) loadingScript::loadingpromtenable = false;
            // The flag is already down here, so whatever reacts to the prompt closing sees the two
            // in agreement.
            gameObject().setActive(false);
            co_return;
        }
        // Real time: the prompt can stand over the pause panel, where the game clock is stopped.
        elapsed += engine().clock().unscaledDeltaTime;
        // At 7.5 of 15 seconds this is 50: the bar gets 0.5 and the label "50%". The cast drops
        // the fraction, so 99.3 reads "99%".
        const float percentage = elapsed * 100.f / startTime;
        if (GameObject* bar = loading.get())
            bar->getComponent<Sprite>()->fillAmount = percentage / 100.f;
        if (GameObject* label = PERCENTAGE.get())
            label->getComponent<Label>()->setText(std::to_string(static_cast<int>(percentage)) +
                                                  "%");
        co_await NextFrame{};
    }
}

GameObject* makeAdPrompts(Engine& e) {
    GameObject* root = makeWidget(e, nullptr, {.name = "AdLoading", .size = Vec2(800.f, 480.f)});
    root->getComponent<Widget>()->depth = kDepthPrompts;
    // The script is added before the prompts exist; its handlers check each reference, which stays
    // empty until the assignments below.
    auto* script = root->addComponent<loadingScript>();
    GameObject* video = promptBox(e, root, "LoadingPrompt", "Loading a video ad...");
    addProgress(e, video, true);
    GameObject* inter = promptBox(e, root, "InterLoadingPrompt", "Loading ad...");
    addProgress(e, inter, false);
    GameObject* sorry =
        promptBox(e, root, "SorryPrompt", "Sorry, no video ad is available right now.");
    GameObject* box = &sorry->transform().find("box")->gameObject();
    GameObject* ok = makeButton(e, box,
                                {.name = "SorryOk",
                                 .offset = Vec2(0.f, -45.f),
                                 .size = Vec2(160.f, 56.f),
                                 .target = root,
                                 .method = "SorryOk",
                                 .text = "OK"});
    ok->getComponent<Sprite>()->color = kButton;
    script->LoadingPrompt = video;
    script->InterLoadingPrompt = inter;
    script->SorryPrompt = sorry;
    e.dontDestroyOnLoad(root);
    return root;
}

}  // namespace qb
