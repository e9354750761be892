#pragma once
// The ad networks as the ad engine drives them: one interface that a real phone client fills for
// each network's SDK, and the scripted stand-in used on the desktop and in tests. Network codes:
// 1 StartApp, 4 AdColony, 6 Audience Network. (5, the host activity's own ads, is reached through
// the host activity, host_calls.h.)
//
// Every answer comes back as an AdNetEvent on the main thread, carrying the ticket of the request
// it answers, so the engine can tell a late answer from the current one.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qb {

class Engine;
class GameObject;

enum class AdFormat { Banner, Interstitial, Video };
const char* formatName(AdFormat f);  // "banner", "inter", "video"

enum class AdEventKind {
    Configured,  // AdColony finished its configuration (ticket 0)
    Loaded,      // the ad is ready to show (a banner shows itself)
    Failed,      // no ad
    Shown,       // a full-screen ad went up
    ShowFailed,  // it could not be shown
    Reward,      // the player watched the video to its end
    Closed,      // a full-screen ad came down
};
const char* eventName(AdEventKind k);

struct AdNetEvent {
    int network = 0;
    AdFormat format = AdFormat::Banner;
    AdEventKind kind = AdEventKind::Failed;
    std::uint64_t ticket = 0;
};

// The account ids a network client is set up with; settings ([ads] in assets/settings.toml).
struct AdAccounts {
    std::string adcolonyAppId;
    std::string adcolonyZoneInter, adcolonyZoneBanner, adcolonyZoneVideo;
    std::string audiencePlacementBanner, audiencePlacementInter, audiencePlacementVideo;
};
AdAccounts adAccountsFromSettings();

class AdNetworks {
  public:
    virtual ~AdNetworks() = default;
    // Sets a network's client up with the player's consent to personalised ads; AdColony answers
    // with Configured. Repeated calls are harmless.
    virtual void prepare(int network, const AdAccounts& accounts, bool consent) = 0;
    // Asks for an ad; the answer (Loaded or Failed) carries the ticket.
    virtual void load(int network, AdFormat format, std::uint64_t ticket) = 0;
    // Shows a loaded full-screen ad: Shown (or ShowFailed), then Reward for a watched video, then
    // Closed.
    virtual void show(int network, AdFormat format, std::uint64_t ticket) = 0;
    // Takes a banner or a loaded ad away; no further events for the ticket.
    virtual void dispose(int network, AdFormat format, std::uint64_t ticket) = 0;
    // Called by the engine once per frame on the main thread; delivers what is due.
    virtual void poll(double now) = 0;

    std::function<void(const AdNetEvent&)> onEvent;
};

// The stand-in: per network and format a queue of scripted outcomes, taken one per request. An
// empty queue answers Failed after 1 s. Times are seconds of unscaled game time, so a headless run
// repeats exactly. Ads on screen are drawn as UI objects kept alive on `host`: a full-screen
// panel "ad_panel" with a close button "ad_close_btn", a banner as a strip "ad_banner".
struct AdOutcome {
    enum class Answer { Fill, Fail, Never } answer = Answer::Fill;
    double after = 1.0;        // seconds until the answer
    double watch = 3.0;        // seconds a full-screen ad stays up before it closes by itself
    bool reward = true;        // a video that plays to its end rewards
    bool showFails = false;    // the ad loads but cannot be shown
    bool closedEarly = false;  // the player closes it at half its time: no reward
    bool duplicate = false;    // every event of it comes twice
    double late = -1;          // >= 0: a second, opposite answer that many seconds after the first
};

class ScriptedAdNetworks : public AdNetworks {
  public:
    // One outcome per line: "NETWORK FORMAT ANSWER [after=S] [watch=S] [noreward] [showfail]
    // [early] [dup] [late=S]", NETWORK 1, 4 or 6, FORMAT banner, inter or video, ANSWER fill, fail
    // or never; "4 configure after=S" sets AdColony's configuration time (0.5 s by default). "#"
    // starts a comment. False with *error naming the line for anything else.
    bool loadScript(const std::string& text, std::string* error);
    bool loadScriptFile(const std::string& path, std::string* error);
    void push(int network, AdFormat format, AdOutcome outcome);

    // Where on-screen ads are drawn; none (tests of the logic alone) draws nothing.
    void setView(Engine* engine) { engine_ = engine; }

    void prepare(int network, const AdAccounts& accounts, bool consent) override;
    void load(int network, AdFormat format, std::uint64_t ticket) override;
    void show(int network, AdFormat format, std::uint64_t ticket) override;
    void dispose(int network, AdFormat format, std::uint64_t ticket) override;
    void poll(double now) override;

    // The close button of the full-screen panel.
    void closeShown();
    // What the player sees now: "" or "AdColony video" and the like.
    const std::string& fullScreenShown() const { return shownText_; }
    std::vector<std::string> bannersShown() const;

  private:
    struct Ad {
        int network;
        AdFormat format;
        AdOutcome outcome;
        bool loaded = false;
    };
    struct Pending {
        double due;
        std::uint64_t seq;
        AdNetEvent event;
    };
    void emit(const AdNetEvent& e, double delay, bool twice);
    void closeFullScreen(bool early);
    void drawBanners();
    void drawFullScreen();

    std::map<std::pair<int, AdFormat>, std::deque<AdOutcome>> script_;
    std::map<std::uint64_t, Ad> ads_;  // by ticket
    std::vector<Pending> pending_;
    std::uint64_t seq_ = 0;
    double now_ = 0;
    double configureAfter_ = 0.5;
    bool configuring_ = false;
    bool configured_ = false;
    // The full-screen ad up now.
    std::uint64_t shownTicket_ = 0;
    double shownUntil_ = 0;
    std::string shownText_;
    std::vector<std::uint64_t> banners_;  // loaded banners on screen, oldest first
    Engine* engine_ = nullptr;
};

const char* networkName(int code);  // "StartApp", "AdColony", "host", "Audience Network"

}  // namespace qb
