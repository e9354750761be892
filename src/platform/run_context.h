#pragma once
// The run context: every piece of state the process keeps outside its scenes (the log, the
// installed file source and the app's folders, the settings, the preference store, the hand-off
// queue, the network worker, the reply pacer, the local game services, the installed host, device
// and services clients, the clip lengths, the shared fields, and the game's own run state). It is
// made on first use, put back by resetRun() between runs, and destroyed at exit in the reverse
// order of its parts, the log last, so a part that logs while it closes (the store naming the
// values it could not save) still has a log.
//
// Each engine part has its accessor declared beside its class and defined in run_context.cpp
// (prefStore(), gameSettings(), netWorker(), mainThreadQueue(), replyPacer(), localGameServices(),
// recordingHostActivity(), logLines()); a platform's own client is put in place with
// X::install() and reached with X::get().
//
// The game keeps its run state in parts of its own: a class on RunPart reached with runPart<T>(),
// made on first use, reset by resetRun() and destroyed before the engine's parts, the last made
// first. For example:
//     struct AdRunState : RunPart { std::vector<std::string> events; void reset() override {...} };
//     std::vector<std::string>& adEvents() { return runPart<AdRunState>().events; }
#include <memory>
#include <typeindex>

#include "platform/prefs.h"
#include "platform/shared.h"

namespace qb {

class RunPart {
  public:
    virtual ~RunPart() = default;
    // Back to the state a fresh process has.
    virtual void reset() = 0;
};

namespace detail {
RunPart& runPart(std::type_index type, std::unique_ptr<RunPart> (*make)());
}

template <class T>
T& runPart() {
    return static_cast<T&>(detail::runPart(
        typeid(T), []() -> std::unique_ptr<RunPart> { return std::make_unique<T>(); }));
}

// Starts a new run in this process: every part of the context back to its state in a fresh
// process. The log is emptied (whether it echoes stays), the hand-off queue and the reply pacer
// forget what is waiting, the network worker and the local game services are stopped (made anew
// on next use), no client is installed, no host call recorded, no clip length known, every shared
// field holds its start value and every game part is reset. The settings, the preference store,
// the file source and the app's folders stay: they are what the program chose for the run (a
// --prefs file, --set values, SDL's files), so a program or test opens its store and applies its
// settings once the reset is done or keeps them.
void resetRun();

// What a second world of the game keeps of its own while it runs beside the player's (a ghost
// replay): a preference store in memory, and its own values of the shared fields, which start at
// their start values. While a Scope is open, prefStore() and commitPrefs() are that store's and
// the shared fields hold the world's values; closing it puts the process's own back, so nothing
// the world saves or sets reaches the player's progress or the player's level.
class OwnWorldState {
  public:
    OwnWorldState();
    OwnWorldState(const OwnWorldState&) = delete;
    OwnWorldState& operator=(const OwnWorldState&) = delete;
    ~OwnWorldState();
    PrefStore& store() { return store_; }

    class Scope {
      public:
        explicit Scope(OwnWorldState& state);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

      private:
        OwnWorldState& state_;
        PrefStore* outer_;
    };

  private:
    PrefStore store_;
    SharedValues shared_;
};

}  // namespace qb
