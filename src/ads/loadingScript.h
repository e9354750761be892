#pragma once
// The ad prompts. loadingScript, on the kept-alive object "AdLoading", turns three prompts on and
// off in answer to the ad engine's notifications: the video loading prompt, the interstitial
// loading prompt and the sorry prompt. LoadingAd, on each loading prompt, fills a progress bar
// over 15 seconds of real time and then takes its prompt down, so a search that never ends never
// leaves the player behind a prompt, not even over the pause panel, where the game clock stands.
// The back key takes a loading prompt down at once.
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/shared.h"

namespace qb {

class Engine;

class loadingScript : public Behaviour {
  public:
    // The video loading prompt is up; the home menu ignores the back key while it is set.
    static inline Shared<bool> loadingpromtenable{false};

    Ref<GameObject> LoadingPrompt, SorryPrompt, InterLoadingPrompt;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void EnableAdPrompt();
    void DisableAdPrompt();
    void EnableSorryPrompt();
    void EnableInterAdPrompt();
    void DisableInterAdPrompt();
    void SorryOk();

  private:
    int ids_[5] = {};
};

class LoadingAd : public Behaviour {
  public:
    float startTime = 15.f;          // the prompt's lifetime, seconds of real (unscaled) time
    Ref<GameObject> loading;         // the progress bar (its Sprite's fill)
    Ref<GameObject> PERCENTAGE;      // its label
    bool clearsLoadingFlag = false;  // on the video prompt: a time-out clears loadingpromtenable

    void onEnable() override;
    void onDisable() override;
    // Starts the progress again without resetting startTime.
    void Start1();

  private:
    Routine progress();
};

// Builds "AdLoading" with its three prompts and keeps it alive.
GameObject* makeAdPrompts(Engine& engine);

}  // namespace qb
