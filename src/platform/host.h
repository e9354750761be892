#pragma once
// What the game asks of the device around it: open a web or store address, quit, keep the screen
// awake, and the named calls into the host activity ("set_AppId", "hideSplashView"). A phone build
// installs its own client; this stand-in keeps every request so runs and tests can see them, and a
// desktop client acts on the ones a desktop can.
#include <string>
#include <utility>
#include <vector>

namespace qb {

class Host {
  public:
    virtual ~Host() = default;
    static Host& get();
    static void install(Host* client);

    virtual void openURL(const std::string& url) { openedUrls.push_back(url); }
    virtual void quit() { quitRequested = true; }
    // -1 keeps the screen on for good.
    virtual void setSleepTimeout(int timeout) { sleepTimeout = timeout; }
    virtual void callActivity(const std::string& method, const std::string& arg = "") {
        activityCalls.emplace_back(method, arg);
    }

    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int sleepTimeout = 0;
    std::vector<std::pair<std::string, std::string>> activityCalls;
};

}  // namespace qb
