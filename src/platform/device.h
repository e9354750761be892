#pragma once
// What the game asks of the device it runs on: open a web or store address, quit, keep the screen
// awake, and what the device tells about itself (system, model, language, connection). A phone
// build installs its own client; this stand-in keeps every request so runs and tests can see them,
// and the desktop's client acts on the ones a desktop can.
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

    // The operating system's description ("Linux 6.1.0"), the device model, and the system
    // language as an English word ("English", "Spanish"; "Unknown" when it cannot tell). The
    // game asks the language of this call only; the stand-in reads it from $LC_ALL,
    // $LC_MESSAGES or $LANG, a front end's client from what its platform says.
    virtual std::string osDescription() const;
    virtual std::string model() const;
    virtual std::string systemLanguage() const;
    // Whether the device has a network connection (the desktop cannot tell; the stand-in says
    // `reachable`).
    virtual bool internetReachable() const { return reachable; }

    std::vector<std::string> openedUrls;
    bool reachable = true;
    bool quitRequested = false;
    int sleepTimeout = 0;
};

// The language of a locale name ("es_ES.UTF-8", "pt-BR", "de") as systemLanguage() gives it:
// "Spanish", "Portuguese", "German"; "Unknown" for one the game does not name.
std::string languageName(const std::string& locale);

}  // namespace qb
