#pragma once
// The game's ad engine as the rest of the game calls it. This one counts the calls (for the run
// report and tests) and shows no ad; an engine that shows ads is installed over it.
#include <string>

#include "platform/shared.h"

namespace qb {

class AdEngine {
  public:
    virtual ~AdEngine() = default;
    // The one ad engine; a counting engine that shows nothing until a real one is installed.
    static inline Shared<AdEngine*> _instance{nullptr};
    static AdEngine& get();

    // Signs the player in to the game services; asked for only once the privacy notice is accepted.
    virtual void Login() { ++loginCalls; }
    virtual void UnHide_Ads() { ++unhideCalls; }  // show the banner
    virtual void Hide_Ads() { ++hideCalls; }      // hide the banner
    virtual void fullAd() { ++fullAdCalls; }      // show an interstitial
    virtual void videoAd() { ++videoAdCalls; }    // show a rewarded video

    int loginCalls = 0, unhideCalls = 0, hideCalls = 0, fullAdCalls = 0, videoAdCalls = 0;
};

}  // namespace qb
