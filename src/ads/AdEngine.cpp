/*
 * Waits for the player's consent, then fetches a network list for each ad format and matches
 * network answers to the requests that caused them. update calls begin once and from then on polls
 * the networks. Server replies pass through the wrapper made in request to a handler per format,
 * which picks the network to use and prepares it. Network events enter at onNetEvent, are sorted
 * by classify and then change the per-format fields. Notifications, the event list and the idle
 * engine live in the run context, apart from any one engine.
 */
#include "ads/AdEngine.h"

#include <algorithm>
#include <utility>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_services.h"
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
    // Bytes outside 32 to 126 become '?', so one multi-byte character shows as several. A 41-byte
    // body gives 40 characters and "...".
    for (char c : body.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
    if (body.size() > 40) out += "...";
    return out;
}

// {4, 6} becomes "[4 6]" and an empty list "[]".
std::string codes(const std::vector<int>& list) {
    std::string out;
    for (int c : list) out += (out.empty() ? "" : " ") + std::to_string(c);
    return "[" + out + "]";
}

// The saved flag is true while the notice is still open and false once accepted. The hasKey test
// keeps a key that was never saved from counting as agreement.
bool consentGiven() {
    const PrefStore& p = prefStore();
    return p.hasKey(key::isPrivacyPolicy) && !p.getFlag(key::isPrivacyPolicy);
}

}  // namespace

// Ids start at 1 and are not reused, even after clear, so an old id cannot remove a later
// subscription.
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
    // A callback that an earlier one unsubscribes during this loop still runs this time, because
    // the loop walks the copy.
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

    // Replacing the idle engine sets its call counters back to zero and destroys the old one, so a
    // reference that AdEngine::get() gave to it must not be kept across a reset.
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
    // The idle engine has no object and so no clock to read; without a live engine the line gets
    // frame 0, as in "0: reward due".
    const long frame = AdEngine::_instance && AdEngine::_instance->hasObject()
                           ? static_cast<long>(AdEngine::_instance->engine().clock().frameCount)
                           : 0;
    adEvents().push_back(std::to_string(frame) + ": " + what);
}

// Look the engine up at each use: awake and the destructor change which one this returns.
AdEngine& AdEngine::get() {
    return _instance ? *_instance : *adRunState().idle;
}

AdEngine::~AdEngine() {
    // The test matters when the idle engine or an older one goes: the current engine must stay
    // registered.
    if (_instance == this) _instance = nullptr;
    *alive_ = false;
}

// networks must not be null, as the event handler is set on it at once. The handler captures a
// bare this, which holds because the engine owns the networks.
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
    // Networks installed before awake are kept. A script that fails to load is only logged, and
    // the scripted networks are installed all the same.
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
    // Unscaled time keeps the ads' timing independent of a slowed or stopped game clock.
    networks_->poll(engine().clock().unscaledTime);
}

// What creation and start do once the player has agreed: the blank check, the sign-in, the device
// values, the host's interstitial, the three configuration posts and the host banner hidden.
void AdEngine::begin() {
    // Set first, so update does not come here again. consent_ is handed to each later prepare
    // call.
    begun_ = true;
    consent_ = true;
    note("consent: ads start");
    accounts_ = adAccountsFromSettings();
    url = gameSettings().getString("ads.server") + kBlankCheckPath;
    const std::string marker = gameSettings().getString("ads.blank_marker");
    // The marker must match the whole body. Without the empty test, an unset marker would match an
    // empty reply.
    request(kBlankCheckPath, false, [this, marker](const HttpResult& r) {
        nativeAdBlank = r.ok && !marker.empty() && r.body == marker;
    });
    signIn();
    // Must come before the three posts below, because request copies these values into the form as
    // it is called.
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
    // Each reply, good or bad, is counted and noted here before its handler runs. path is captured
    // as a bare pointer, so the text must outlive the reply.
    auto finish = [this, path, done](const HttpResult& r) {
        ++repliesIn;
        note(std::string("reply ") + path + " " +
             (r.ok ? "\"" + shortText(r.body) + "\"" : "error: " + r.error));
        done(r);
    };
    note(std::string(post ? "post " : "get ") + path);
    // rfind with position 0 tests only the start of the string. An unusable address takes the same
    // finish path as a network error, but within this call, so the handler has already run when
    // request returns.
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
        // The engine may go while the pacer holds the reply, so it is checked inside this inner
        // callback, right before finish uses its captured this. The weak pointer lets the check
        // outlive the engine.
        replyPacer().arrive(ticket, [alive, finish, r] {
            if (auto a = alive.lock(); a && *a) finish(r);
        });
    });
}

// signIn first sets is_login to false, so this returns true only if the sign-in answers within the
// call. A later answer changes is_login but not the value already returned.
bool AdEngine::Login() {
    ++loginCalls;
    signIn();
    return is_login;
}

// Without consent, or on the idle engine, the state stays signed out and the service is not
// called.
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
    // Only 4 (AdColony) and 6 (Audience Network) are prepared here; other codes pass through with
    // no effect. Code 4 is skipped once its Configured event has arrived, while 6 is passed on
    // each time.
    if (code == 6) networks_->prepare(6, accounts_, consent_);
    if (code == 4 && !is_ADC_Configured) networks_->prepare(4, accounts_, consent_);
}

void AdEngine::onBannerReply(const HttpResult& r) {
    // Set for a failed reply too: it means the wait for the list is over, not that a list came.
    bannerReplyIn_ = true;
    if (r.ok) bannerPriority = parseCodeList(r.body);
    if (bannerPriority.empty()) {
        bannerId = 5;
        return;
    }
    bannerPriority = filterCodes(bannerPriority, BannersdkArray);
    // If filtering leaves nothing, or the index is past the end, bannerId keeps its earlier value.
    // With {6, 4} and index 0 it becomes 6, and only that network is prepared.
    if (bannerPriorityIndex < static_cast<int>(bannerPriority.size()))
        bannerId = bannerPriority[bannerPriorityIndex];
    note("banner list " + codes(bannerPriority) + ", network " + std::to_string(bannerId));
    prepareNetwork(bannerId);
    // The menu that asked for a banner before the list was in gets it now.
    if (std::exchange(bannerAskedEarly_, false)) showCurrentBanner();
}

// Shared by interstitials and videos. Unlike the banner handler it prepares both 4 and 6 when
// listed, not just the chosen one: {1, 4} after filtering with index 0 gives id 1 and still
// prepares 4. An empty list returns early with emptyId and leaves adCol and facebook alone;
// otherwise those two describe the list handled last.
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
    // A failed reply leaves fulladType and the list as they were, and so does a missing type for
    // fulladType. If the list is still empty, the call below chooses network 5.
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
    // Counting starts at 1, which leaves 0 free to mean "no ad" in the ticket fields.
    const std::uint64_t ticket = ++nextTicket_;
    tickets_[ticket] = {format, network, search};
    latest_[static_cast<int>(format)] = ticket;
    note(std::string("request ") + formatName(format) + " " + std::to_string(network));
    // The ticket is recorded before the call, because an answer arriving during it would otherwise
    // find no entry and be classed as Stale.
    networks_->load(network, format, ticket);
    return ticket;
}

// Whether the answer belongs to the request the engine waits on now. Only a ticket's first load
// answer counts; a repeat of it is a duplicate.
AdEngine::Answer AdEngine::classify(const AdNetEvent& e) {
    auto it = tickets_.find(e.ticket);
    if (it == tickets_.end()) return Answer::Stale;
    // Only load answers can be duplicates; reward, close and show events skip this. The mark is
    // set for late answers too: if 7 loads after 9 was requested for the same interstitial slot,
    // its first Loaded is Stale and a second one Duplicate.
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
    // Handled before the ticket check, since it concerns a network's setup and not a load request.
    // A repeat is noted but does not show the banner again.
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
            // The count test leaves out tickets that are unknown or already erased. The ad is only
            // stored; the current search goes on undisturbed.
            startappfullad = true;
            startapp_fullad = e.ticket;
            return;
        }
        // Other ads that load too late are given back, as no field will hold their ticket.
        if (e.kind == AdEventKind::Loaded) networks_->dispose(e.network, e.format, e.ticket);
        return;
    }
    note(what);
    switch (e.format) {
        case AdFormat::Banner:
            if (e.kind == AdEventKind::Loaded) {
                // The banner must still be asked for and belong to the current search: a ticket
                // from search 3 is unwanted once bannerSearch_ is 4. Outside AdColony it must also
                // be the one held in adView.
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
                // Cleared before the failure handler runs, so the handler does not find the failed
                // ticket still held.
                adView = 0;
                Banner_load_failed();
            }
            return;
        case AdFormat::Interstitial:
            if (e.kind == AdEventKind::Loaded) {
                if (e.network == 1) {
                    startappfullad = true;
                    startapp_fullad = e.ticket;
                    // StartApp may load while another network is the chosen one. Then the ad is
                    // kept for later and the wait for the chosen network continues.
                    if (fullAdId == 1) showAfterResponse(true);
                } else {
                    if (e.network == 4) Ad_interstitial = e.ticket;
                    showAfterResponse(true);
                }
            } else if (e.kind == AdEventKind::Failed) {
                // The counterpart for failures: a StartApp failure counts only when StartApp is
                // the chosen network, or it would end the wait for another one.
                if (e.network != 1 || fullAdId == 1) showAfterResponse(false);
            } else if (e.kind == AdEventKind::Closed) {
                // Later events for this ticket are then classed as Stale.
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
                // Called after the branch above has stored the loaded ad, so that the ad is on
                // record when the answer is handled.
                showVideoAfterResponse(true);
            } else if (e.kind == AdEventKind::Failed) {
                showVideoAfterResponse(false);
            } else if (e.kind == AdEventKind::Reward) {
                // The ticket must be the one on offer and the reward still open. Clearing
                // rewardedAd makes a second Reward event do nothing; startappReward then waits for
                // AdCoVideoAdCalling::update to take it.
                if (e.ticket == rewardTicket_ && rewardedAd) {
                    rewardedAd = false;
                    startappReward = true;
                    note("reward due");
                }
            } else if (e.kind == AdEventKind::ShowFailed) {
                // Once the reward has been given rewardedAd is false, so a later ShowFailed raises
                // no sorry prompt.
                if (rewardedAd && e.ticket == rewardTicket_) {
                    rewardedAd = false;
                    OnSorryPrompt().raise();
                }
            } else if (e.kind == AdEventKind::Closed) {
                // Real tickets are never 0, so after this a Reward for the closed video no longer
                // matches: it has to arrive before the close.
                if (e.ticket == rewardTicket_) rewardTicket_ = 0;
            }
            return;
    }
}

}  // namespace qb
