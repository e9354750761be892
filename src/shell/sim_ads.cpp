/*
 * Plugs the ad engine into the headless runner through three callbacks. Setup paces the replies
 * and installs the ads; the report and the dump then read the engine's state through one shared
 * function. The callbacks capture nothing, since the state lives in the AdEngine singleton and the
 * scene.
 */
#include "shell/sim_ads.h"

#include <nlohmann/json.hpp>

#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/ad_networks.h"
#include "ads/ads.h"
#include "ads/loadingScript.h"
#include "platform/engine.h"
#include "platform/reply_pacer.h"
#include "platform/settings.h"
#include "platform/sim.h"

namespace qb {
namespace {

bool activeNamed(Engine& e, const char* name) {
    return e.find(name) != nullptr;
}

nlohmann::json adState(Engine& e) {
    nlohmann::json j;
    AdEngine& ads = AdEngine::get();
    j["begun"] = ads.begun();
    j["banner_list"] = ads.bannerPriority;
    j["inter_list"] = ads.fulladPriority;
    j["inter_type"] = ads.fulladType;
    j["video_list"] = ads.videoadPriority;
    j["banner_id"] = ads.bannerId;
    j["is_banner"] = ads.is_banner;
    j["native_ad_blank"] = ads.nativeAdBlank;
    j["is_login"] = ads.is_login;
    j["replies_in"] = ads.repliesIn;
    // The four prompt fields are looked up by path at the moment of the call, so they describe the
    // scene as it then stands.
    j["loading_prompt"] = activeNamed(e, "AdLoading/LoadingPrompt");
    j["inter_prompt"] = activeNamed(e, "AdLoading/InterLoadingPrompt");
    j["sorry_prompt"] = activeNamed(e, "AdLoading/SorryPrompt");
    j["reward_prompt"] = activeNamed(e, "AdReward/VideoAddCongoPrompt");
    j["loadingpromtenable"] = loadingScript::loadingpromtenable.get();
    // These two fields exist only when the networks are the scripted ones; with others the keys
    // are absent, not null.
    if (auto* s = dynamic_cast<ScriptedAdNetworks*>(&ads.networks())) {
        j["full_screen"] = s->fullScreenShown();
        j["banners"] = s->bannersShown();
    }
    return j;
}

}  // namespace

SimExtension adsSimExtension() {
    SimExtension ext;
    ext.setUp = [](SimRun& sim, std::string*) {
        // The default of 30 frames is half a second at 60 frames per second.
        replyPacer().setFrames(gameSettings().getInt("sim.reply_frames", 30));
        installAds(sim.engine);
        return true;
    };
    ext.addToReport = [](SimRun& sim, nlohmann::json& report) {
        report["ad_events"] = adEvents();
        report["ads"] = adState(sim.engine);
    };
    // A dump carries the state alone; the event list goes only into the report.
    ext.addToDump = [](SimRun& sim, nlohmann::json& dump) { dump["ads"] = adState(sim.engine); };
    return ext;
}

void registerAdsSimExtension() {
    registerSimExtension(adsSimExtension());
}

}  // namespace qb
