#pragma once
// The reward-video buttons and the cash they earn. A button asks the ad engine for a video; when
// the network reports the video watched, the engine marks a reward due (AdEngine::startappReward)
// and this behaviour, polling it each frame, opens the congratulation prompt; confirming adds the
// 50 cash to the saved "Total_cash" once.
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/shared.h"

namespace qb {

class Engine;

class AdCoVideoAdCalling : public Behaviour {
  public:
    static inline Shared<bool> is_reward_btn{false};  // the reward-video buttons are shown

    Ref<GameObject> AdCoButton;   // a button set in the scene
    Ref<GameObject> AdCoButton2;  // the home menu's, "adColonyBtn", found at run time
    Ref<GameObject> AdCoButton3;  // the gameplay scene's, "adcoBtn", found at run time
    int amountForVideo = 0;
    Ref<GameObject> VideoAddCongoPrompt;
    Ref<GameObject> homeCoinsLbl;

    void awake() override;
    void start() override;
    void update() override;

    void onVideoAddCalling();
    void onRewardRecieved();
    void videoOkyBtn();

  private:
    void showButtons(bool show);
    void direct(GameObject* button);
};

// Builds the congratulation prompt "VideoAddCongoPrompt" under a kept-alive root and returns it.
GameObject* makeRewardPrompt(Engine& engine, GameObject* target);

}  // namespace qb
