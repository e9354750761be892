#pragma once
// A money pickup. Its value is the text of the Label on the pickup object (a decimal integer; the
// label is data only and has no Widget, so nothing draws it). Taken by the burglar's collision
// contact: the value goes to the level's money at once, and the HUD label "currentMoney" counts up
// to it half a second later.
#include "platform/behaviour.h"
#include "platform/shared.h"

namespace qb {

class money_found : public Behaviour {
  public:
    static inline Shared<bool> isMoneyTook{
        false};  // some pickup was taken (the tutorial watches it)

    Ref<GameObject> currentMoney;  // HUD label "currentMoney"
    Ref<GameObject> coin_icon;     // HUD icon "coin_icon", with an animator

    void start() override;
    void onCollisionEnter(Collider& other) override;

    // The pickup's value, read from its label as the HUD reads its labels.
    int value() const;

  private:
    Routine money_counting();
};

}  // namespace qb
