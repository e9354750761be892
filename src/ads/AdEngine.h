#pragma once
// The game's ad engine. It asks the publisher's ad server (ad_server.h) which networks to use for
// banners, interstitials and rewarded videos and in which order, prepares those networks
// (ad_networks.h), and serves the game's requests: UnHide_Ads / Hide_Ads for the banner, fullAd at
// a level's end, videoAd for a rewarded video. Five notifications tell the ad prompts
// (loadingScript.h) what is going on.
//
// Nothing leaves the machine before the player has accepted the privacy notice ("isPrivacyPolicy"
// saved false): until then the engine sends no request, reads no device value and prepares no
// network. It starts all of that in the first frame that sees the consent.
//
// Every network request carries a ticket and belongs to one search; an answer for a ticket that is
// not the current one of its format is dropped, and each ticket's first load answer is the only
// one acted on, so a slow or repeating network can neither show an ad in the wrong place nor
// reward twice.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_networks.h"
#include "ads/ad_server.h"
#include "platform/behaviour.h"
#include "platform/shared.h"

namespace qb {

struct HttpResult;

// A notification: callbacks without arguments, called in subscription order.
class AdNotification {
  public:
    int subscribe(std::function<void()> fn);
    void unsubscribe(int id);
    void raise() const;
    void clear() { list_.clear(); }

  private:
    std::vector<std::pair<int, std::function<void()>>> list_;
    int next_ = 0;
};

// What the ad engine did, in order, as "FRAME: what" lines (the runner's report lists them).
std::vector<std::string>& adEvents();
void noteAdEvent(const std::string& what);

class AdEngine : public Behaviour {
  public:
    // The one engine; an idle engine that only counts the calls while none is made.
    static inline Shared<AdEngine*> _instance{nullptr};
    static AdEngine& get();

    // Codes each format accepts from the server.
    static const std::vector<int> BannersdkArray, FullsdkArray, RewardedsdkArray;

    // The notifications; only the ad prompts subscribe, while they are enabled.
    static AdNotification& OnLoadingAd();
    static AdNotification& OnAdLoaded();
    static AdNotification& OnSorryPrompt();
    static AdNotification& OnInterLoadingAd();
    static AdNotification& OnInterAdLoaded();
    static inline Shared<bool> is_ADC_Configured{false};
    static inline Shared<bool> startappReward{false};  // a reward is due and not yet granted
    static inline Shared<bool> ghostVideo{false};      // the video asked for pays a ghost, not cash
    static inline Shared<bool> startappfullad{false};  // a StartApp interstitial is loaded
    static inline Shared<bool> startappvideoad{false};  // a StartApp video is loaded

    ~AdEngine() override;

    // The networks the engine drives; the scripted stand-in unless another is installed before
    // the engine starts.
    void setNetworks(std::unique_ptr<AdNetworks> networks);
    AdNetworks& networks() { return *networks_; }

    // ---- the game's requests
    bool Login();
    void UnHide_Ads();
    void Hide_Ads();
    void fullAd();
    void videoAd();
    int loginCalls = 0, unhideCalls = 0, hideCalls = 0, fullAdCalls = 0, videoAdCalls = 0;

    // ---- state (read by tests and the report)
    bool begun() const { return begun_; }
    bool hasObject() const { return awoken(); }  // false for the idle engine
    std::string url;
    DeviceValues device;
    std::vector<int> bannerPriority, fulladPriority, videoadPriority;
    int bannerPriorityIndex = 0, fullAdPriorityIndex = 0, videoAdPriorityIndex = 0;
    int bannerId = 3, fullAdId = 1, rewardAdId = 1, fulladType = 1;
    bool adCol = false, facebook = false;
    bool is_banner = false, nativeAdBlank = false, is_login = false, rewardedAd = false;
    bool is_alternate_ads = false;
    int repliesIn = 0;  // of the four server requests

    void awake() override;
    void update() override;

  private:
    struct Ticket {
        AdFormat format;
        int network;
        std::uint64_t search;  // the search it belongs to
        bool answered = false;
    };
    void begin();
    void signIn();
    void showCurrentBanner();
    void note(const std::string& what);
    void request(const char* path, bool post, std::function<void(const HttpResult&)> done);
    void onBannerReply(const HttpResult& r);
    void onInterReply(const HttpResult& r);
    void onVideoReply(const HttpResult& r);
    void prepareNetwork(int code);
    void initList(std::vector<int>& list, const std::vector<int>& accepted);
    void initFullOrVideo(std::vector<int>& list, const std::vector<int>& accepted, int index,
                         int& id, int emptyId);
    std::uint64_t loadAd(int network, AdFormat format, std::uint64_t search);
    void onNetEvent(const AdNetEvent& e);
    enum class Answer { Current, Duplicate, Stale };
    Answer classify(const AdNetEvent& e);

    // banners
    void LoadBanner();
    void Banner_load_failed();
    void showBanner();
    // interstitials
    void fullAd_Inter();
    void showIntertetialAd();
    void CheckRequestFullad();
    void showAfterResponse(bool show);
    void showfullAds();
    void startAppfullAd();
    void startaap_requestIntertetial();
    // videos
    void CheckRequestVideoad();
    void showVideoAfterResponse(bool show);
    void showVideo(int network);
    void startAppVideoAd();
    void intertetialvideoAd();
    void CheckfulladRequestVideoad();
    void CheckfulladVideoadResponse();

    std::unique_ptr<AdNetworks> networks_;
    // Cleared when the engine goes, so an answer still on its way finds nobody to act on.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint64_t latest_[3] = {};
    bool interWaiting_ = false;      // the interstitial search waits on a network
    bool bannerReplyIn_ = false;     // the banner list has been answered (or failed)
    bool bannerAskedEarly_ = false;  // a banner was asked for before that  // per format: the
                                     // ticket the engine waits on
    AdAccounts accounts_;
    bool begun_ = false;
    bool consent_ = false;
    std::map<std::uint64_t, Ticket> tickets_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t bannerSearch_ = 0, fullSearch_ = 0, videoSearch_ = 0;
    // The ad each network holds for a format: its ticket, 0 for none.
    std::uint64_t adView = 0;              // Audience Network banner
    std::vector<std::uint64_t> arrayList;  // AdColony banners on screen
    std::uint64_t interstitialAd = 0;      // Audience Network interstitial
    std::uint64_t Ad_interstitial = 0;     // AdColony interstitial that filled
    std::uint64_t startapp_fullad = 0;     // StartApp interstitial
    std::uint64_t rewardedVideoAd = 0;     // Audience Network video
    bool isLoadedvideo = false;
    std::uint64_t Ad = 0;                 // AdColony video that filled
    std::uint64_t startapp_rewardAd = 0;  // StartApp video
    std::uint64_t rewardTicket_ = 0;      // the video whose reward is on offer
    // The video search that fills the interstitial slot, until it has shown its one video; 0
    // when none is open.
    std::uint64_t slotSearch_ = 0;
};

}  // namespace qb
