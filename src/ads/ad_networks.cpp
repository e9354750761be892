/*
 * Plays the ad networks from a script, with no real SDK behind it. Scripted outcomes wait in one
 * queue per network and format; load takes the next one, files it under the request's ticket and
 * schedules its answer. Answers are never sent from inside a call: they go into a pending list,
 * and poll, which also moves the clock, hands those that are due to onEvent. Showing, closing and
 * disposing work on the same ticket table. The drawing functions mirror that state in UI objects
 * and do nothing when no engine is set.
 */
#include "ads/ad_networks.h"

#include <algorithm>
#include <sstream>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "ui/ui_style.h"

namespace qb {
namespace {

// A script of a few lines says what each network does in a run.
constexpr FileKind kAdNetworkScript{"ad network script", 1u << 20};

constexpr Color kAdPanel{0.05f, 0.05f, 0.08f, 0.98f};
constexpr Color kAdStrip{0.95f, 0.85f, 0.30f, 1.f};
constexpr Color kAdText{0.96f, 0.97f, 1.f, 1.f};
constexpr Color kAdDark{0.10f, 0.10f, 0.12f, 1.f};
constexpr Color kClose{0.86f, 0.30f, 0.30f, 1.f};
// Above every scene's panels and the ad prompts.
constexpr int kDepthAd = 200;

// Takes the close button's click to the stand-in.
class AdView : public Behaviour {
  public:
    // Not owned. It is assigned after the component is added, so the click handler reads it at
    // click time and tests it for null.
    ScriptedAdNetworks* networks = nullptr;
    void awake() override {
        defineMethod("ad_close", [this] {
            if (networks) networks->closeShown();
        });
    }
};

// Builds the view on the first call and finds it by name afterwards, so owner matters only for the
// call that builds it. Strip and panel start inactive, and drawBanners and drawFullScreen switch
// them on.
GameObject* adViewRoot(Engine& e, ScriptedAdNetworks* owner) {
    if (GameObject* root = e.find("AdView")) return root;
    GameObject* root = makeWidget(e, nullptr, {.name = "AdView", .size = Vec2(800, 480)});
    root->getComponent<Widget>()->depth = kDepthAd;
    e.dontDestroyOnLoad(root);
    root->addComponent<AdView>()->networks = owner;
    GameObject* strip = makeSprite(e, root,
                                   {.name = "ad_banner",
                                    .anchor = anchor::kBottom,
                                    .offset = Vec2(0.f, 25.f),
                                    .size = Vec2(320.f, 50.f),
                                    .sprite = "panel",
                                    .color = kAdStrip});
    makeLabel(
        e, strip,
        {.name = "ad_banner_lbl", .size = Vec2(320.f, 50.f), .fontSize = 20.f, .color = kAdDark});
    strip->setActive(false);
    GameObject* panel = style::fillWindow(makeSprite(
        e, root,
        {.name = "ad_panel", .size = style::kFullScreen, .sprite = "panel", .color = kAdPanel}));
    makeHitBox(panel);
    makeLabel(e, panel,
              {.name = "ad_panel_lbl",
               .offset = Vec2(0.f, 20.f),
               .size = Vec2(600.f, 60.f),
               .fontSize = 34.f,
               .color = kAdText});
    makeLabel(e, panel,
              {.name = "ad_panel_note",
               .offset = Vec2(0.f, -30.f),
               .size = Vec2(600.f, 40.f),
               .text = "stand-in ad",
               .fontSize = 20.f,
               .color = kAdText});
    // In the top-right corner of the safe area, as a full-screen ad's close button is.
    GameObject* close = makeButton(e, panel,
                                   {.name = "ad_close_btn",
                                    .anchor = anchor::kTopRight,
                                    .offset = Vec2(-70.f, -40.f),
                                    .size = Vec2(60.f, 60.f),
                                    .target = root,
                                    .method = "ad_close",
                                    .text = "X"});
    close->getComponent<Sprite>()->color = kClose;
    panel->setActive(false);
    return root;
}

// Null when nothing lies at that path.
GameObject* child(GameObject* parent, const std::string& path) {
    Transform* t = parent->transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

// Accepts a number only when it is the whole text: "2.5" passes, while "2.5s" leaves a character
// unread, so eof is not set and it is refused. Negative values are refused too. On failure *out
// keeps its old value, so a default survives.
bool parseNumber(const std::string& text, double* out) {
    std::istringstream in(text);
    double v;
    if (!(in >> v) || !in.eof() || v < 0) return false;
    *out = v;
    return true;
}

}  // namespace

const char* formatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "inter";
        case AdFormat::Video:
            return "video";
    }
    return "?";
}

const char* eventName(AdEventKind k) {
    switch (k) {
        case AdEventKind::Configured:
            return "configured";
        case AdEventKind::Loaded:
            return "loaded";
        case AdEventKind::Failed:
            return "failed";
        case AdEventKind::Shown:
            return "shown";
        case AdEventKind::ShowFailed:
            return "show failed";
        case AdEventKind::Reward:
            return "reward";
        case AdEventKind::Closed:
            return "closed";
    }
    return "?";
}

const char* networkName(int code) {
    switch (code) {
        case 1:
            return "StartApp";
        case 4:
            return "AdColony";
        case 5:
            return "host";
        case 6:
            return "Audience Network";
    }
    return "unknown";
}

// The braces fill AdAccounts by position and every field is a string, so a swapped pair would
// still compile. Keep to the field order of the struct: AdColony lists inter before banner,
// Audience Network banner before inter.
AdAccounts adAccountsFromSettings() {
    const Settings& s = gameSettings();
    return {s.getString("ads.adcolony_app_id"),      s.getString("ads.adcolony_zone_inter"),
            s.getString("ads.adcolony_zone_banner"), s.getString("ads.adcolony_zone_video"),
            s.getString("ads.audience_banner"),      s.getString("ads.audience_inter"),
            s.getString("ads.audience_video")};
}

// Adds to whatever is already queued. Each line takes effect as it is read, so when a bad line
// stops the load, the outcomes of the lines before it stay queued.
bool ScriptedAdNetworks::loadScript(const std::string& text, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        // Blank and comment-only lines are skipped after being counted, so the number in an error
        // matches the text.
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (w.size() < 2) return bad("expected NETWORK FORMAT ANSWER");
        // 0 marks a code that is not accepted. The host's code 5 ends up there as well, since its
        // ads do not come through this interface.
        const int network = w[0] == "1" ? 1 : w[0] == "4" ? 4 : w[0] == "6" ? 6 : 0;
        if (!network) return bad("unknown network '" + w[0] + "' (1, 4 or 6)");
        // Handled before the format is read, because this line has neither format nor answer and
        // its options start at the third word. "4 configure after=2" delays Configured by 2 s.
        if (w[1] == "configure") {
            if (network != 4) return bad("only AdColony (4) is configured");
            for (std::size_t i = 2; i < w.size(); ++i)
                if (w[i].rfind("after=", 0) != 0 || !parseNumber(w[i].substr(6), &configureAfter_))
                    return bad("unknown option '" + w[i] + "'");
            continue;
        }
        AdFormat format;
        if (w[1] == "banner")
            format = AdFormat::Banner;
        else if (w[1] == "inter")
            format = AdFormat::Interstitial;
        else if (w[1] == "video")
            format = AdFormat::Video;
        else
            return bad("unknown format '" + w[1] + "' (banner, inter or video)");
        if (w.size() < 3) return bad("expected an answer: fill, fail or never");
        AdOutcome o;
        if (w[2] == "fill")
            o.answer = AdOutcome::Answer::Fill;
        else if (w[2] == "fail")
            o.answer = AdOutcome::Answer::Fail;
        else if (w[2] == "never")
            o.answer = AdOutcome::Answer::Never;
        else
            return bad("unknown answer '" + w[2] + "' (fill, fail or never)");
        for (std::size_t i = 3; i < w.size(); ++i) {
            const std::string& opt = w[i];
            // Each alternative matches a name and stores its value within the condition. The flags
            // do it by assignment: !(o.reward = false) clears the reward and still yields true. A
            // known name with a bad number matches nothing further and is reported as unknown. "6
            // video fill after=2 late=3" gives Loaded 2 s after the request and Failed at 5 s.
            const bool ok = (opt.rfind("after=", 0) == 0 && parseNumber(opt.substr(6), &o.after)) ||
                            (opt.rfind("watch=", 0) == 0 && parseNumber(opt.substr(6), &o.watch)) ||
                            (opt.rfind("late=", 0) == 0 && parseNumber(opt.substr(5), &o.late)) ||
                            (opt == "noreward" && !(o.reward = false)) ||
                            (opt == "showfail" && (o.showFails = true)) ||
                            (opt == "early" && (o.closedEarly = true)) ||
                            (opt == "dup" && (o.duplicate = true));
            if (!ok) return bad("unknown option '" + opt + "'");
        }
        // Reached only when the whole line was understood, so a bad line queues nothing of its
        // own.
        push(network, format, o);
    }
    return true;
}

bool ScriptedAdNetworks::loadScriptFile(const std::string& path, std::string* error) {
    const FileRead read = readWholeFile(path, kAdNetworkScript);
    if (!read) {
        *error = read.error;
        return false;
    }
    // loadScript names only the line, so the path is put in front of its message.
    if (!loadScript(read.bytes, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

void ScriptedAdNetworks::push(int network, AdFormat format, AdOutcome outcome) {
    script_[{network, format}].push_back(outcome);
}

// Due times count from now_, the time of the last poll. Even with a delay of 0 the event waits for
// poll, so callers never get onEvent while still inside their own call. A duplicate has the same
// due time and the next sequence number, so it follows the first.
void ScriptedAdNetworks::emit(const AdNetEvent& e, double delay, bool twice) {
    pending_.push_back({now_ + delay, ++seq_, e});
    if (twice) pending_.push_back({now_ + delay, ++seq_, e});
}

void ScriptedAdNetworks::prepare(int network, const AdAccounts&, bool) {
    // Only AdColony has an answer to give, and the two flags keep a repeated call from scheduling
    // a second Configured.
    if (network != 4 || configuring_ || configured_) return;
    configuring_ = true;
    emit({4, AdFormat::Banner, AdEventKind::Configured, 0}, configureAfter_, false);
}

void ScriptedAdNetworks::load(int network, AdFormat format, std::uint64_t ticket) {
    auto& queue = script_[{network, format}];
    AdOutcome o;
    if (queue.empty()) {
        // The other fields keep their defaults, which is where the 1 s delay of this failure comes
        // from.
        o.answer = AdOutcome::Answer::Fail;
    } else {
        o = queue.front();
        queue.pop_front();
    }
    // Filed even when no answer will follow. loaded is still false, so a show before the Loaded
    // event is delivered ends in ShowFailed.
    ads_[ticket] = {network, format, o};
    if (o.answer == AdOutcome::Answer::Never) return;
    const bool fills = o.answer == AdOutcome::Answer::Fill;
    emit({network, format, fills ? AdEventKind::Loaded : AdEventKind::Failed, ticket}, o.after,
         o.duplicate);
    // The late answer is sent once, even for an outcome marked as duplicate. A late Loaded makes
    // the ad showable after its failure; a late Failed does not take loaded back.
    if (o.late >= 0)
        emit({network, format, fills ? AdEventKind::Failed : AdEventKind::Loaded, ticket},
             o.after + o.late, false);
}

void ScriptedAdNetworks::show(int network, AdFormat format, std::uint64_t ticket) {
    auto it = ads_.find(ticket);
    if (it == ads_.end() || !it->second.loaded) {
        emit({network, format, AdEventKind::ShowFailed, ticket}, 0, false);
        return;
    }
    const AdOutcome& o = it->second.outcome;
    if (o.showFails) {
        emit({network, format, AdEventKind::ShowFailed, ticket}, 0, o.duplicate);
        return;
    }
    // Passing true withholds the old ad's Reward. Its Closed is queued ahead of the new ad's
    // Shown.
    if (shownTicket_) closeFullScreen(true);  // one full-screen ad at a time
    shownTicket_ = ticket;
    // With the default watch of 3 s, an ad closed early comes down after 1.5 s.
    shownUntil_ = now_ + (o.closedEarly ? o.watch / 2 : o.watch);
    shownText_ = std::string(networkName(network)) + " " +
                 (format == AdFormat::Video ? "video" : "interstitial");
    emit({network, format, AdEventKind::Shown, ticket}, 0, o.duplicate);
    drawFullScreen();
}

void ScriptedAdNetworks::dispose(int, AdFormat, std::uint64_t ticket) {
    // Must come before the erasing below: closing looks the ad up by ticket and queues a Closed,
    // which the sweep of pending_ then removes along with the ticket's other events.
    if (ticket == shownTicket_) closeFullScreen(true);
    ads_.erase(ticket);
    std::erase(banners_, ticket);
    std::erase_if(pending_, [&](const Pending& p) { return p.event.ticket == ticket; });
    drawBanners();
}

void ScriptedAdNetworks::closeShown() {
    // A click before the ad's time is up counts as early, so a video closed this way gives no
    // reward.
    if (shownTicket_) closeFullScreen(now_ < shownUntil_);
}

// Queues Reward before Closed; both are due at once, and the sequence numbers keep them in that
// order. Only a video that ran its time and has reward set gets the Reward. The entry is then
// erased, so showing the same ticket again answers ShowFailed.
void ScriptedAdNetworks::closeFullScreen(bool early) {
    auto it = ads_.find(shownTicket_);
    if (it != ads_.end()) {
        const Ad& ad = it->second;
        if (!early && ad.format == AdFormat::Video && ad.outcome.reward)
            emit({ad.network, ad.format, AdEventKind::Reward, shownTicket_}, 0,
                 ad.outcome.duplicate);
        emit({ad.network, ad.format, AdEventKind::Closed, shownTicket_}, 0, ad.outcome.duplicate);
        ads_.erase(it);
    }
    shownTicket_ = 0;
    shownText_.clear();
    drawFullScreen();
}

void ScriptedAdNetworks::poll(double now) {
    // Set first, because the close below and calls made from onEvent schedule their events from
    // it.
    now_ = now;
    if (shownTicket_ && now_ >= shownUntil_) {
        auto it = ads_.find(shownTicket_);
        // An ad scripted to close early also ends here, at its halved time, and must still go
        // without its reward.
        closeFullScreen(it != ads_.end() && it->second.outcome.closedEarly);
    }
    // Deliver in time order, then in the order they were made; an event may add more.
    for (;;) {
        // Searched afresh on each pass, since the handler may add or remove events. One that it
        // adds with no delay is delivered in this same poll.
        auto next = std::min_element(pending_.begin(), pending_.end(), [](auto& a, auto& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next == pending_.end() || next->due > now_) break;
        // Copied and removed before the handler runs: the handler may change pending_, which would
        // invalidate the iterator.
        const AdNetEvent e = next->event;
        pending_.erase(next);
        if (e.kind == AdEventKind::Configured) {
            configuring_ = false;
            configured_ = true;
        }
        // The ad is marked loaded before onEvent, so the handler can call show straight from its
        // Loaded event.
        if (e.kind == AdEventKind::Loaded) {
            auto it = ads_.find(e.ticket);
            if (it != ads_.end()) {
                it->second.loaded = true;
                // The search keeps a duplicated Loaded from listing the same banner twice.
                if (e.format == AdFormat::Banner &&
                    std::find(banners_.begin(), banners_.end(), e.ticket) == banners_.end()) {
                    banners_.push_back(e.ticket);
                    drawBanners();
                }
            }
        }
        if (onEvent) onEvent(e);
    }
}

std::vector<std::string> ScriptedAdNetworks::bannersShown() const {
    std::vector<std::string> out;
    for (std::uint64_t t : banners_)
        if (auto it = ads_.find(t); it != ads_.end())
            out.push_back(std::string(networkName(it->second.network)) + " banner");
    return out;
}

void ScriptedAdNetworks::drawBanners() {
    if (!engine_) return;
    GameObject* root = adViewRoot(*engine_, this);
    GameObject* strip = child(root, "ad_banner");
    const auto shown = bannersShown();
    // The strip has room for one banner and names the one loaded last. When that one is disposed
    // of, the one before it appears again.
    if (!shown.empty())
        child(strip, "ad_banner_lbl")->getComponent<Label>()->setText("AD  " + shown.back());
    strip->setActive(!shown.empty());
}

void ScriptedAdNetworks::drawFullScreen() {
    if (!engine_) return;
    GameObject* panel = child(adViewRoot(*engine_, this), "ad_panel");
    // An empty text means that no full-screen ad is up; the label then keeps its old words behind
    // the hidden panel.
    if (!shownText_.empty())
        child(panel, "ad_panel_lbl")->getComponent<Label>()->setText(shownText_);
    panel->setActive(!shownText_.empty());
}

}  // namespace qb
