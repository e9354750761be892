#pragma once
// The shell behaviour of the boot scene "engine". Its object lives for the whole run: at launch it
// writes the saved defaults and shows the privacy prompt (first launch) or goes straight home; each
// frame it keeps the screen awake and sets the music volume of the scene; it carries the rate-us
// flow and the host's entry point gameRequest.
#include <string>

#include "menus/rate_us.h"
#include "platform/behaviour.h"
#include "platform/shared.h"

namespace qb {

class vintaro_engine : public Behaviour {
  public:
    static inline Shared<std::string> AppID{};  // the publisher's id (setting shell.app_id)

    Ref<GameObject> privacy_policy_prompt, Panel_rate_us, rate_us_Feedback_prompt;
    int starGiven() const { return rate_.starGiven; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // The host reports the number of friends the player invited, as decimal text. Text that is
    // not a whole number in the int range leaves the count as it was. The host's native entry
    // (platform/host_activity.h) reaches it on the main thread.
    void gameRequest(const std::string& count);

  private:
    void accept_privacy();
    // The notice's link: the policy page (setting shell.privacy_url), opened only when it is an
    // https address; the notice stays up.
    void privacy_policy_btn();
    // Only after consent: the sign-in and the application id for the host, which starts its own
    // services with it.
    void startServices();
    Routine hide_splash_coroutine();

    RateUsFlow rate_;
};

// "engine": the boot scene, with the shell object and its music source.
void registerEngineScene(Engine& engine);

}  // namespace qb
