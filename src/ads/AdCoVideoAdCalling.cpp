/*
 * Carries a video reward from the tap that asks for it to the cash it adds, over several frames.
 * Buttons reach this behaviour by method name; a tap starts a video through AdEngine and returns
 * at once. The result comes back as a static flag that update consumes, after which amountForVideo
 * holds the pending sum until videoOkyBtn pays it and sets it to zero. makeRewardPrompt builds the
 * objects that onRewardRecieved and the OK button look up by name, so those names must stay in
 * step.
 */
#include "ads/AdCoVideoAdCalling.h"

#include "ads/AdEngine.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/GamePlayScript.h"
#include "state/saved_keys.h"
#include "ui/ui_style.h"

namespace qb {
namespace {

constexpr Color kShade{0.f, 0.f, 0.f, 0.62f};
constexpr Color kBox{0.13f, 0.15f, 0.23f, 0.97f};
constexpr Color kText{0.96f, 0.97f, 1.f, 1.f};
constexpr Color kGold{1.f, 0.80f, 0.26f, 1.f};
constexpr Color kGood{0.30f, 0.72f, 0.42f, 1.f};
constexpr int kDepthReward = 160;
constexpr int kVideoReward = 50;

// Gives null for a null parent as well as for a path that is not found, so callers need only one
// check.
GameObject* childAt(GameObject* parent, const std::string& path) {
    Transform* t = parent ? parent->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

void AdCoVideoAdCalling::awake() {
    // Buttons hold these names as plain strings: direct and makeRewardPrompt must spell them the
    // same way or a tap reaches no method.
    defineMethod("onVideoAddCalling", [this] { onVideoAddCalling(); });
    defineMethod("videoOkyBtn", [this] { videoOkyBtn(); });
}

void AdCoVideoAdCalling::start() {
    if (GameObject* p = VideoAddCongoPrompt.get()) p->setActive(false);
    showButtons(false);
}

void AdCoVideoAdCalling::update() {
    // The scene's buttons and cash label, found again after every scene load.
    const std::string& scene = engine().activeSceneName();
    // Scenes other than "home" and "mode1" give an empty name, which skips the search below.
    const char* buttonName = scene == "home" ? "adColonyBtn" : scene == "mode1" ? "adcoBtn" : "";
    Ref<GameObject>& button = scene == "home" ? AdCoButton2 : AdCoButton3;
    if (*buttonName && !button.get()) {
        if (GameObject* b = engine().find(buttonName)) {
            button = b;
            direct(b);
        }
    }
    if (!homeCoinsLbl.get())
        homeCoinsLbl = engine().find(scene == "mode1" ? "total_money_bg/total_money" : "coin_lbl");
    is_reward_btn = true;  // the engine always offers the buttons
    showButtons(is_reward_btn);
    // A reward for a ghost video is left set here, since it does not pay cash. The flag is cleared
    // before the handler runs, so one reward opens the prompt once.
    if (AdEngine::startappReward && !AdEngine::ghostVideo) {
        AdEngine::startappReward = false;
        onRewardRecieved();
    }
}

void AdCoVideoAdCalling::direct(GameObject* button) {
    if (auto* b = button->getComponent<Button>()) {
        // Replaces whatever target and method the scene gave the button.
        b->target = &gameObject();
        b->method = "onVideoAddCalling";
    }
}

void AdCoVideoAdCalling::showButtons(bool show) {
    for (Ref<GameObject>* r : {&AdCoButton, &AdCoButton2, &AdCoButton3})
        if (GameObject* b = r->get()) {
            b->setActive(show);
            if (show) direct(b);
        }
}

void AdCoVideoAdCalling::onVideoAddCalling() {
    logLine("video ad calling");
    // Cleared before the request, because update ignores rewards while it is true and a value left
    // from an earlier ghost video would hold back this cash.
    AdEngine::ghostVideo = false;
    AdEngine::get().videoAd();
}

void AdCoVideoAdCalling::onRewardRecieved() {
    // Set even when there is no prompt object. It is assigned, not added to, so the pending sum is
    // 0 or 50.
    amountForVideo = kVideoReward;
    GameObject* prompt = VideoAddCongoPrompt.get();
    if (!prompt) return;
    prompt->setActive(true);
    if (GameObject* l = childAt(prompt, "videoBg/videoAmount"))
        l->getComponent<Label>()->setText(std::to_string(amountForVideo));
}

// The confirm button: a second tap, or one with no reward on offer, adds nothing.
void AdCoVideoAdCalling::videoOkyBtn() {
    PrefStore& p = prefStore();
    // With nothing pending this passes 0, and the save and label below still run, while the event
    // line is skipped. With 50 pending and a result of 250 the line reads "cash +50 = 250".
    const int cash = GamePlayScript::cashPlus(amountForVideo);
    p.setInt(key::Total_cash, cash);
    if (GameObject* lbl = homeCoinsLbl.get())
        if (auto* l = lbl->getComponent<Label>()) l->setText(std::to_string(cash));
    if (amountForVideo > 0)
        noteAdEvent("cash +" + std::to_string(amountForVideo) + " = " + std::to_string(cash));
    amountForVideo = 0;
    if (GameObject* prompt = VideoAddCongoPrompt.get()) prompt->setActive(false);
}

GameObject* makeRewardPrompt(Engine& e, GameObject* target) {
    GameObject* root = makeWidget(e, nullptr, {.name = "AdReward", .size = Vec2(800.f, 480.f)});
    root->getComponent<Widget>()->depth = kDepthReward;
    // The root has no parent and outlives scene loads, so the prompt can open in whichever scene
    // the reward arrives.
    e.dontDestroyOnLoad(root);
    GameObject* prompt = style::fillWindow(makeSprite(e, root,
                                                      {.name = "VideoAddCongoPrompt",
                                                       .size = style::kFullScreen,
                                                       .sprite = "black",
                                                       .color = kShade}));
    makeHitBox(prompt);
    GameObject* bg = makeSprite(
        e, prompt,
        {.name = "videoBg", .size = Vec2(440.f, 240.f), .sprite = "panel", .color = kBox});
    makeLabel(e, bg,
              {.name = "title",
               .offset = Vec2(0.f, 80.f),
               .size = Vec2(400.f, 40.f),
               .text = "Congratulations!",
               .fontSize = 30.f,
               .color = kGold});
    makeLabel(e, bg,
              {.name = "text",
               .offset = Vec2(0.f, 40.f),
               .size = Vec2(400.f, 30.f),
               .text = "You earned cash for watching:",
               .fontSize = 20.f,
               .color = kText});
    // onRewardRecieved finds this label by the path "videoBg/videoAmount" and replaces the "0"
    // before the player reads it.
    makeLabel(e, bg,
              {.name = "videoAmount",
               .offset = Vec2(0.f, -5.f),
               .size = Vec2(200.f, 50.f),
               .text = "0",
               .fontSize = 40.f,
               .color = kGold});
    // The target must be the object whose behaviour defined "videoOkyBtn", as
    // AdCoVideoAdCalling::awake does.
    GameObject* ok = makeButton(e, bg,
                                {.name = "videoOkyBtn",
                                 .offset = Vec2(0.f, -75.f),
                                 .size = Vec2(160.f, 56.f),
                                 .target = target,
                                 .method = "videoOkyBtn",
                                 .text = "OK"});
    ok->getComponent<Sprite>()->color = kGood;
    prompt->setActive(false);
    return prompt;
}

}  // namespace qb
