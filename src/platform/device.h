#pragma once
// What the game asks of the device it runs on: open a web or store address, quit, keep the screen
// awake. A phone build installs its own client; this stand-in keeps every request so runs and tests
// can see them, and the desktop's client acts on the ones a desktop can.
#include <string>
#include <vector>

namespace qb {

class Device {
  public:
    virtual ~Device() = default;
    static Device& get();
    static void install(Device* client);

    virtual void openURL(const std::string& url) { openedUrls.push_back(url); }
    virtual void quit() { quitRequested = true; }
    // -1 keeps the screen on for good.
    virtual void setSleepTimeout(int timeout) { sleepTimeout = timeout; }

    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int sleepTimeout = 0;
};

}  // namespace qb
