#pragma once
// "Show me the way": the level's shipped 3-star replay played as a ghost in a world of its own.
// The ghost world is a second engine with the game's scenes, its own preference store in memory
// and its own shared values (OwnWorldState), so nothing it saves or sets reaches the player: the
// player's store keeps its bytes, and the player's level is started afresh when the ghost is left.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/run_context.h"
#include "platform/script.h"
#include "state/saved_keys.h"

namespace qb {

class Engine;

// A level's route as its replay ships it: the steps, read by the script reader, and the saved
// values its "# run:" line gives (--pref KEY=VALUE); the line's other words name the level.
struct GhostRoute {
    std::string file;
    std::vector<ScriptStep> steps;
    std::vector<PrefItem> prefs;
};

// The replay of a level, assets/replays/Mode<m>/mode<m>_lvl<l>.txt. Nullopt with *error ("<file>:
// <problem>") for a missing file, a bad step or a bad stored value.
std::optional<GhostRoute> loadGhostRoute(int mode, int level, std::string* error);

// The tint of the ghost's burglar: pale blue and see-through.
inline constexpr float kGhostTint[4] = {0.6f, 0.85f, 1.f, 0.55f};

class GhostWorld {
  public:
    // Builds the world from the player's engine's registrations and starts the level in it, the
    // route's stored values in the ghost's store, seeded as the runner seeds a replay.
    GhostWorld(const Engine& player, int mode, int level, GhostRoute route);
    ~GhostWorld();
    GhostWorld(const GhostWorld&) = delete;
    GhostWorld& operator=(const GhostWorld&) = delete;

    // One frame: the route's steps due now, then the world's frame on the player's screen, inside
    // the ghost's own state.
    // Nothing once the ghost is over.
    void step(float dt);
    // The level ended in the ghost world, or the route could not go on.
    bool over() const { return over_; }
    // The stars the ghost world saved for the level: 3 once the route is walked to its end.
    int stars();
    // Why the route stopped early ("<file>:<line>: <problem>"), empty when it did not.
    const std::string& error() const { return script_.error(); }
    Engine& world() { return *world_; }
    PrefStore& store() { return own_.store(); }

  private:
    void lookLikeAGhost();

    const Engine& player_;
    OwnWorldState own_;
    std::unique_ptr<Engine> world_;
    ScriptPlayer script_;
    int mode_, level_;
    bool over_ = false;
};

}  // namespace qb
