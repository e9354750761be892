// What the ad engine shows, once its networks are set up: banners, interstitials and rewarded
// videos, each tried over the networks in the configured order.
#include "ads/AdEngine.h"

#include "platform/device.h"
#include "platform/host_activity.h"

namespace qb {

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
