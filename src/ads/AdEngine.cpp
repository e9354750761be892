#include "ads/AdEngine.h"

#include <algorithm>
#include <utility>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/handoff.h"
#include "platform/host_activity.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/reply_pacer.h"
#include "platform/run_context.h"
#include "platform/settings.h"
#include "state/saved_keys.h"

namespace qb {
namespace {

// A reply as the event list shows it: printable, and short.
std::string shortText(const std::string& body) {
    std::string out;
    for (char c : body.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
    if (body.size() > 40) out += "...";
    return out;
}

std::string codes(const std::vector<int>& list) {
    std::string out;
    for (int c : list) out += (out.empty() ? "" : " ") + std::to_string(c);
    return "[" + out + "]";
}

bool consentGiven() {
    const PrefStore& p = prefStore();
    return p.hasKey(key::isPrivacyPolicy) && !p.getFlag(key::isPrivacyPolicy);
}

}  // namespace

int AdNotification::subscribe(std::function<void()> fn) {
    list_.emplace_back(++next_, std::move(fn));
    return next_;
}

void AdNotification::unsubscribe(int id) {
    std::erase_if(list_, [&](const auto& e) { return e.first == id; });
}

void AdNotification::raise() const {
    // A callback may subscribe or unsubscribe; the ones subscribed now are called.
    const auto copy = list_;
    for (const auto& [id, fn] : copy) fn();
}

const std::vector<int> AdEngine::BannersdkArray = {4, 5, 6};
const std::vector<int> AdEngine::FullsdkArray = {1, 4, 5, 6};
const std::vector<int> AdEngine::RewardedsdkArray = {1, 4, 6};
namespace {
// What the ads keep for the whole run, in the run context: the notifications, the event list and
// the idle engine that counts the calls made while no engine is.
struct AdRunState : RunPart {
    AdNotification onLoadingAd, onAdLoaded, onSorryPrompt, onInterLoadingAd, onInterAdLoaded;
    std::vector<std::string> events;
    std::unique_ptr<AdEngine> idle = std::make_unique<AdEngine>();

    void reset() override {
        for (AdNotification* n :
             {&onLoadingAd, &onAdLoaded, &onSorryPrompt, &onInterLoadingAd, &onInterAdLoaded})
            n->clear();
        events.clear();
        idle = std::make_unique<AdEngine>();
    }
};
AdRunState& adRunState() {
    return runPart<AdRunState>();
}
}  // namespace

AdNotification& AdEngine::OnLoadingAd() {
    return adRunState().onLoadingAd;
}
AdNotification& AdEngine::OnAdLoaded() {
    return adRunState().onAdLoaded;
}
AdNotification& AdEngine::OnSorryPrompt() {
    return adRunState().onSorryPrompt;
}
AdNotification& AdEngine::OnInterLoadingAd() {
    return adRunState().onInterLoadingAd;
}
AdNotification& AdEngine::OnInterAdLoaded() {
    return adRunState().onInterAdLoaded;
}

std::vector<std::string>& adEvents() {
    return adRunState().events;
}

void noteAdEvent(const std::string& what) {
    const long frame = AdEngine::_instance && AdEngine::_instance->hasObject()
                           ? static_cast<long>(AdEngine::_instance->engine().clock().frameCount)
                           : 0;
    adEvents().push_back(std::to_string(frame) + ": " + what);
}

AdEngine& AdEngine::get() {
    return _instance ? *_instance : *adRunState().idle;
}

AdEngine::~AdEngine() {
    if (_instance == this) _instance = nullptr;
    *alive_ = false;
}

void AdEngine::setNetworks(std::unique_ptr<AdNetworks> networks) {
    networks_ = std::move(networks);
    networks_->onEvent = [this](const AdNetEvent& e) { onNetEvent(e); };
}

void AdEngine::note(const std::string& what) {
    noteAdEvent(what);
}

void AdEngine::awake() {
    _instance = this;
    defineMethod("showBanner", [this] { showBanner(); });
    defineMethod("CheckfulladVideoadResponse", [this] { CheckfulladVideoadResponse(); });
    if (!networks_) {
        auto scripted = std::make_unique<ScriptedAdNetworks>();
        const std::string script = gameSettings().getString("ads.networks_script");
        if (std::string error; !script.empty() && !scripted->loadScriptFile(script, &error))
            logLine("ad networks: " + error);
        scripted->setView(&engine());
        setNetworks(std::move(scripted));
    }
}

void AdEngine::update() {
    if (!begun_) {
        if (!consentGiven()) return;
        begin();
    }
    networks_->poll(engine().clock().unscaledTime);
}

// What creation and start do once the player has agreed: the blank check, the sign-in, the device
// values, the host's interstitial, the three configuration posts and the host banner hidden.
void AdEngine::begin() {
    begun_ = true;
    consent_ = true;
    note("consent: ads start");
    accounts_ = adAccountsFromSettings();
    url = gameSettings().getString("ads.server") + kBlankCheckPath;
    const std::string marker = gameSettings().getString("ads.blank_marker");
    request(kBlankCheckPath, false, [this, marker](const HttpResult& r) {
        nativeAdBlank = r.ok && !marker.empty() && r.body == marker;
    });
    signIn();
    device = readDeviceValues();
    Device::get().setSleepTimeout(-1);
    if (std::string err = HostActivity::get().call("IntializeIntertital", {}); !err.empty())
        note("host IntializeIntertital failed: " + err);
    request(kBannerPath, true, [this](const HttpResult& r) { onBannerReply(r); });
    request(kInterPath, true, [this](const HttpResult& r) { onInterReply(r); });
    request(kRewardPath, true, [this](const HttpResult& r) { onVideoReply(r); });
    HostActivity::get().call("hideAds", {true});
}

void AdEngine::request(const char* path, bool post, std::function<void(const HttpResult&)> done) {
    const std::string base = gameSettings().getString("ads.server");
    const std::string target = base + path;
    auto finish = [this, path, done](const HttpResult& r) {
        ++repliesIn;
        note(std::string("reply ") + path + " " +
             (r.ok ? "\"" + shortText(r.body) + "\"" : "error: " + r.error));
        done(r);
    };
    note(std::string(post ? "post " : "get ") + path);
    if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) {
        HttpResult none;
        none.error = base.empty() ? "no ad server set" : "the ad server address is not http(s)";
        finish(none);
        return;
    }
    HttpRequest req;
    req.url = target;
    req.post = post;
    if (post) req.form = configurationForm(device);
    req.timeoutMs = gameSettings().getInt("ads.timeout_ms", 10000);
    req.maxBytes = static_cast<std::size_t>(gameSettings().getInt("ads.max_reply_bytes", 65536));
    const std::uint64_t ticket = replyPacer().expect(engine().clock().frameCount);
    std::weak_ptr<bool> alive = alive_;
    httpRequest(req, [ticket, alive, finish](const HttpResult& r) {
        replyPacer().arrive(ticket, [alive, finish, r] {
            if (auto a = alive.lock(); a && *a) finish(r);
        });
    });
}

bool AdEngine::Login() {
    ++loginCalls;
    signIn();
    return is_login;
}

void AdEngine::signIn() {
    is_login = false;
    if (!consentGiven() || !hasObject()) return;
    std::weak_ptr<bool> alive = alive_;
    GameServices::get().authenticate([this, alive](bool ok) {
        if (auto a = alive.lock(); a && *a) is_login = ok;
    });
}

// ---- configuration replies and the per-format initialisers

void AdEngine::prepareNetwork(int code) {
    if (code == 6) networks_->prepare(6, accounts_, consent_);
    if (code == 4 && !is_ADC_Configured) networks_->prepare(4, accounts_, consent_);
}

void AdEngine::onBannerReply(const HttpResult& r) {
    bannerReplyIn_ = true;
    if (r.ok) bannerPriority = parseCodeList(r.body);
    if (bannerPriority.empty()) {
        bannerId = 5;
        return;
    }
    bannerPriority = filterCodes(bannerPriority, BannersdkArray);
    if (bannerPriorityIndex < static_cast<int>(bannerPriority.size()))
        bannerId = bannerPriority[bannerPriorityIndex];
    note("banner list " + codes(bannerPriority) + ", network " + std::to_string(bannerId));
    prepareNetwork(bannerId);
    // The menu that asked for a banner before the list was in gets it now.
    if (std::exchange(bannerAskedEarly_, false)) showCurrentBanner();
}

void AdEngine::initFullOrVideo(std::vector<int>& list, const std::vector<int>& accepted, int index,
                               int& id, int emptyId) {
    if (list.empty()) {
        id = emptyId;
        return;
    }
    list = filterCodes(list, accepted);
    adCol = std::find(list.begin(), list.end(), 4) != list.end();
    facebook = std::find(list.begin(), list.end(), 6) != list.end();
    if (adCol) prepareNetwork(4);
    if (facebook) prepareNetwork(6);
    if (index < static_cast<int>(list.size())) id = list[index];
}

void AdEngine::onInterReply(const HttpResult& r) {
    if (r.ok) {
        InterReply reply = parseInterReply(r.body);
        if (reply.type) fulladType = *reply.type;
        fulladPriority = std::move(reply.list);
    }
    initFullOrVideo(fulladPriority, FullsdkArray, fullAdPriorityIndex, fullAdId, 5);
    note("inter list " + codes(fulladPriority) + ", type " + std::to_string(fulladType));
}

void AdEngine::onVideoReply(const HttpResult& r) {
    if (r.ok) videoadPriority = parseCodeList(r.body);
    initFullOrVideo(videoadPriority, RewardedsdkArray, videoAdPriorityIndex, rewardAdId, 1);
    note("video list " + codes(videoadPriority));
}

// ---- network requests and their answers

std::uint64_t AdEngine::loadAd(int network, AdFormat format, std::uint64_t search) {
    const std::uint64_t ticket = ++nextTicket_;
    tickets_[ticket] = {format, network, search};
    latest_[static_cast<int>(format)] = ticket;
    note(std::string("request ") + formatName(format) + " " + std::to_string(network));
    networks_->load(network, format, ticket);
    return ticket;
}

// Whether the answer belongs to the request the engine waits on now. Only a ticket's first load
// answer counts; a repeat of it is a duplicate.
AdEngine::Answer AdEngine::classify(const AdNetEvent& e) {
    auto it = tickets_.find(e.ticket);
    if (it == tickets_.end()) return Answer::Stale;
    if (e.kind == AdEventKind::Loaded || e.kind == AdEventKind::Failed) {
        if (it->second.answered) return Answer::Duplicate;
        it->second.answered = true;
    }
    if (e.format == AdFormat::Banner) return Answer::Current;  // matched by the banner fields
    return latest_[static_cast<int>(e.format)] == e.ticket ? Answer::Current : Answer::Stale;
}

void AdEngine::onNetEvent(const AdNetEvent& e) {
    const std::string what = std::string(formatName(e.format)) + " " + std::to_string(e.network) +
                             " " + eventName(e.kind);
    if (e.kind == AdEventKind::Configured) {
        note(what);
        if (is_ADC_Configured) return;
        is_ADC_Configured = true;
        if (is_banner) showCurrentBanner();
        return;
    }
    const Answer answer = classify(e);
    if (answer == Answer::Duplicate) {
        note(what + " (dropped: a repeat)");
        return;
    }
    if (answer == Answer::Stale) {
        note(what + " (dropped: not the current request)");
        // A StartApp interstitial that loads late stays ready for a later slot.
        if (e.format == AdFormat::Interstitial && e.network == 1 && e.kind == AdEventKind::Loaded &&
            tickets_.count(e.ticket)) {
            startappfullad = true;
            startapp_fullad = e.ticket;
            return;
        }
        if (e.kind == AdEventKind::Loaded) networks_->dispose(e.network, e.format, e.ticket);
        return;
    }
    note(what);
    switch (e.format) {
        case AdFormat::Banner:
            if (e.kind == AdEventKind::Loaded) {
                const bool wanted = is_banner && tickets_[e.ticket].search == bannerSearch_ &&
                                    (e.network == 4 || e.ticket == adView);
                if (!wanted) {
                    note("banner " + std::to_string(e.network) + " hidden: not wanted now");
                    networks_->dispose(e.network, e.format, e.ticket);
                    if (e.ticket == adView) adView = 0;
                } else if (e.network == 4) {
                    arrayList.push_back(e.ticket);
                }
            } else if (e.kind == AdEventKind::Failed && e.network == 6 && e.ticket == adView) {
                adView = 0;
                Banner_load_failed();
            }
            return;
        case AdFormat::Interstitial:
            if (e.kind == AdEventKind::Loaded) {
                if (e.network == 1) {
                    startappfullad = true;
                    startapp_fullad = e.ticket;
                    if (fullAdId == 1) showAfterResponse(true);
                } else {
                    if (e.network == 4) Ad_interstitial = e.ticket;
                    showAfterResponse(true);
                }
            } else if (e.kind == AdEventKind::Failed) {
                if (e.network != 1 || fullAdId == 1) showAfterResponse(false);
            } else if (e.kind == AdEventKind::Closed) {
                tickets_.erase(e.ticket);
            }
            return;
        case AdFormat::Video:
            if (e.kind == AdEventKind::Loaded) {
                if (e.network == 1) {
                    startappvideoad = true;
                    startapp_rewardAd = e.ticket;
                } else if (e.network == 4) {
                    Ad = e.ticket;
                } else if (e.network == 6) {
                    isLoadedvideo = true;
                }
                showVideoAfterResponse(true);
            } else if (e.kind == AdEventKind::Failed) {
                showVideoAfterResponse(false);
            } else if (e.kind == AdEventKind::Reward) {
                if (e.ticket == rewardTicket_ && rewardedAd) {
                    rewardedAd = false;
                    startappReward = true;
                    note("reward due");
                }
            } else if (e.kind == AdEventKind::ShowFailed) {
                if (rewardedAd && e.ticket == rewardTicket_) {
                    rewardedAd = false;
                    OnSorryPrompt().raise();
                }
            } else if (e.kind == AdEventKind::Closed) {
                if (e.ticket == rewardTicket_) rewardTicket_ = 0;
            }
            return;
    }
}

// ---- banners

void AdEngine::UnHide_Ads() {
    ++unhideCalls;
    if (!begun_) return;
    note("UnHide_Ads");
    if (!bannerReplyIn_) {
        bannerAskedEarly_ = true;
        return;
    }
    showCurrentBanner();
}

void AdEngine::showCurrentBanner() {
    if (bannerPriority.empty()) return;
    is_banner = true;
    switch (bannerId) {
        case 4:
            if (is_ADC_Configured) loadAd(4, AdFormat::Banner, bannerSearch_);
            break;
        case 5:
            if (!nativeAdBlank && HostActivity::get().call("setAdLayout", {0, 0}).empty())
                HostActivity::get().call("hideAds", {false});
            break;
        case 6:
            LoadBanner();
            break;
        default:
            break;
    }
}

void AdEngine::LoadBanner() {
    if (adView) networks_->dispose(6, AdFormat::Banner, adView);
    adView = loadAd(6, AdFormat::Banner, bannerSearch_);
}

void AdEngine::Banner_load_failed() {
    if (bannerPriorityIndex < static_cast<int>(bannerPriority.size()) - 1)
        bannerId = bannerPriority[++bannerPriorityIndex];
    else
        bannerId = 5;
    note("banner falls back to " + std::to_string(bannerId) + ", retry in 5 s");
    prepareNetwork(bannerId);
    invoke("showBanner", 5.f);
}

void AdEngine::showBanner() {
    if (is_banner) showCurrentBanner();
}

void AdEngine::Hide_Ads() {
    ++hideCalls;
    if (!begun_) return;
    note("Hide_Ads");
    is_banner = false;
    bannerAskedEarly_ = false;
    ++bannerSearch_;  // a banner still loading is not shown when it arrives
    for (std::uint64_t view : arrayList) networks_->dispose(4, AdFormat::Banner, view);
    arrayList.clear();
    HostActivity::get().call("hideAds", {true});
    if (adView) {
        networks_->dispose(6, AdFormat::Banner, adView);
        adView = 0;
    }
}

// ---- interstitials

void AdEngine::fullAd() {
    ++fullAdCalls;
    if (!begun_) return;
    note("fullAd");
    OnInterLoadingAd().raise();
    interWaiting_ = false;
    fullAd_Inter();
    // Nothing is on its way (no list, a slot type that shows nothing, a video slot that has its own
    // prompt): the prompt comes down now instead of holding the end panel for its time-out.
    if (!interWaiting_) OnInterAdLoaded().raise();
}

void AdEngine::fullAd_Inter() {
    if (fulladType == 1) {
        if (!fulladPriority.empty())
            showIntertetialAd();
        else if (startappfullad)
            startAppfullAd();
    } else if (fulladType == 2) {
        if (!fulladPriority.empty()) {
            rewardedAd = false;
            intertetialvideoAd();
        } else if (startappvideoad) {
            startAppVideoAd();
        }
    }
}

void AdEngine::showIntertetialAd() {
    rewardedAd = false;
    ++fullSearch_;
    fullAdId = fulladPriority.front();
    fullAdPriorityIndex = 0;
    CheckRequestFullad();
}

void AdEngine::CheckRequestFullad() {
    interWaiting_ = fullAdId == 1 || fullAdId == 4 || fullAdId == 6;
    switch (fullAdId) {
        case 1:
            startaap_requestIntertetial();
            break;
        case 4:
            loadAd(4, AdFormat::Interstitial, fullSearch_);
            break;
        case 6:
            interstitialAd = loadAd(6, AdFormat::Interstitial, fullSearch_);
            break;
        // The host serves a list that starts with it just as it serves one that falls back to it.
        case 5:
            showfullAds();
            break;
        default:
            break;
    }
}

void AdEngine::startaap_requestIntertetial() {
    startapp_fullad = loadAd(1, AdFormat::Interstitial, fullSearch_);
}

void AdEngine::showAfterResponse(bool show) {
    if (show) {
        OnInterAdLoaded().raise();
        switch (fullAdId) {
            case 6:
                networks_->show(6, AdFormat::Interstitial, interstitialAd);
                break;
            case 4:
                if (Ad_interstitial) {
                    networks_->show(4, AdFormat::Interstitial, Ad_interstitial);
                    Ad_interstitial = 0;
                }
                break;
            case 1:
                startAppfullAd();
                break;
            default:
                break;
        }
        return;
    }
    if (fullAdPriorityIndex < static_cast<int>(fulladPriority.size()) - 1) {
        fullAdId = fulladPriority[++fullAdPriorityIndex];
        if (fullAdId == 5) {
            showfullAds();
            return;
        }
        CheckRequestFullad();
    } else {
        OnInterAdLoaded().raise();
    }
}

void AdEngine::showfullAds() {
    // The host shows its own ad now; the loading prompt must not stay over it.
    OnInterAdLoaded().raise();
    latest_[static_cast<int>(AdFormat::Interstitial)] = 0;
    const std::string err = HostActivity::get().call("loadInterstital", {is_alternate_ads});
    note(std::string("host interstitial ") + (is_alternate_ads ? "true" : "false") +
         (err.empty() ? "" : " failed: " + err));
    if (err.empty()) is_alternate_ads = !is_alternate_ads;
}

void AdEngine::startAppfullAd() {
    networks_->show(1, AdFormat::Interstitial, startapp_fullad);
    startappfullad = false;
}

// ---- rewarded videos

void AdEngine::videoAd() {
    ++videoAdCalls;
    if (hasObject()) note("videoAd");
    if (!begun_ || !deviceOnline()) {
        OnSorryPrompt().raise();
        return;
    }
    if (videoadPriority.empty()) {
        startaap_requestIntertetial();
        rewardedAd = true;
        if (startappvideoad)
            startAppVideoAd();
        else
            OnSorryPrompt().raise();  // nothing to show: the player is told so
        return;
    }
    rewardedAd = true;
    ++videoSearch_;
    rewardAdId = videoadPriority.front();
    videoAdPriorityIndex = 0;
    OnLoadingAd().raise();
    CheckRequestVideoad();
}

void AdEngine::CheckRequestVideoad() {
    switch (rewardAdId) {
        case 1:
            startapp_rewardAd = loadAd(1, AdFormat::Video, videoSearch_);
            break;
        case 4:
            loadAd(4, AdFormat::Video, videoSearch_);
            break;
        case 6:
            rewardedVideoAd = loadAd(6, AdFormat::Video, videoSearch_);
            break;
        default:
            break;
    }
}

void AdEngine::showVideo(int network) {
    std::uint64_t ticket = 0;
    if (network == 6 && isLoadedvideo) {
        ticket = rewardedVideoAd;
        isLoadedvideo = false;
    } else if (network == 4 && Ad) {
        ticket = std::exchange(Ad, 0);
    } else if (network == 1 && startappvideoad) {
        ticket = startapp_rewardAd;
        startappvideoad = false;
    }
    if (!ticket) return;
    rewardTicket_ = ticket;
    // A level end shows one full-screen ad: once the slot's video is up, its search is over and
    // the check 5 s on does not ask the next network.
    if (slotSearch_ == videoSearch_) {
        slotSearch_ = 0;
        cancelInvoke("CheckfulladVideoadResponse");
    }
    networks_->show(network, AdFormat::Video, ticket);
}

void AdEngine::showVideoAfterResponse(bool show) {
    if (show) {
        OnAdLoaded().raise();
        showVideo(rewardAdId);
        return;
    }
    const int size = static_cast<int>(videoadPriority.size());
    if (videoAdPriorityIndex >= size) return;
    if (videoAdPriorityIndex < size - 1) {
        rewardAdId = videoadPriority[++videoAdPriorityIndex];
        CheckRequestVideoad();
    } else {
        OnAdLoaded().raise();
        // The sorry prompt answers the player's own request; a video in the interstitial slot
        // that could not be had shows nothing.
        if (rewardedAd) {
            rewardedAd = false;
            OnSorryPrompt().raise();
        }
    }
}

void AdEngine::startAppVideoAd() {
    showVideo(1);
}

void AdEngine::intertetialvideoAd() {
    if (!deviceOnline()) return;
    if (videoadPriority.size() >= 2) {
        rewardedAd = false;
        slotSearch_ = ++videoSearch_;
        rewardAdId = videoadPriority.front();
        videoAdPriorityIndex = 0;
        OnLoadingAd().raise();
        CheckfulladRequestVideoad();
    } else {
        startaap_requestIntertetial();
        rewardedAd = false;
        if (startappvideoad) startAppVideoAd();
    }
}

void AdEngine::CheckfulladRequestVideoad() {
    CheckRequestVideoad();
    invoke("CheckfulladVideoadResponse", 5.f);
}

void AdEngine::CheckfulladVideoadResponse() {
    // The slot's search has shown its video, or a reward request has taken the video search over.
    if (slotSearch_ == 0 || slotSearch_ != videoSearch_) return;
    const int size = static_cast<int>(videoadPriority.size());
    switch (rewardAdId) {
        case 6:
            if (isLoadedvideo) {
                OnAdLoaded().raise();
                showVideo(6);
                return;
            }
            break;
        case 4:
            if (Ad) {
                OnAdLoaded().raise();
                showVideo(4);
                return;
            }
            break;
        case 1:
            if (startappvideoad) {
                OnAdLoaded().raise();
                showVideo(1);
                return;
            }
            if (videoAdPriorityIndex >= size) return;
            break;
        default:
            return;
    }
    if (videoAdPriorityIndex < size - 1) {
        rewardAdId = videoadPriority[++videoAdPriorityIndex];
        CheckfulladRequestVideoad();
    } else {
        OnAdLoaded().raise();
    }
}

}  // namespace qb
