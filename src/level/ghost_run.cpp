#include "level/ghost_run.h"

#include "menus/load_levels.h"
#include "platform/asset_root.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "state/game_constants.h"
#include "state/level_tables.h"

namespace qb {

std::optional<GhostRoute> loadGhostRoute(int mode, int level, std::string* error) {
    GhostRoute route;
    route.file = assetPath("replays/" + levelResourcePath(mode, level) + ".txt");
    std::vector<std::string> words;
    auto steps = loadScript(route.file, error, &words);
    if (!steps) return std::nullopt;
    route.steps = std::move(*steps);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != "--pref") continue;
        std::string problem;
        auto item = parsePref(words[++i], &problem);
        if (!item) {
            *error = route.file + ": " + problem;
            return std::nullopt;
        }
        route.prefs.push_back(std::move(*item));
    }
    return route;
}

GhostWorld::GhostWorld(const Engine& player, int mode, int level, GhostRoute route)
    : player_(player), script_(std::move(route.steps), route.file), mode_(mode), level_(level) {
    OwnWorldState::Scope inside(own_);
    for (const PrefItem& item : route.prefs) writePref(own_.store(), item);
    world_ = std::make_unique<Engine>();
    const Engine::CurrentScope acting(*world_);
    world_->copyRegistrations(player);
    world_->random().seed(1);  // the runner's seed, which the replays are proven with
    chooseLevel(mode, level);
    world_->loadSceneNow(kGameplayScene);
}

GhostWorld::~GhostWorld() {
    OwnWorldState::Scope inside(own_);
    const Engine::CurrentScope acting(*world_);
    world_.reset();
}

void GhostWorld::step(float dt) {
    if (over_) return;
    OwnWorldState::Scope inside(own_);
    script_.beforeFrame(*world_);
    // The ghost world is drawn on the player's screen, so it is framed for its shape; the routes
    // steer by world points and tap by name, which every screen shape reads alike.
    const Input& screen = player_.input();
    world_->input().setScreenSize(screen.screenWidth(), screen.screenHeight());
    world_->step(dt);
    lookLikeAGhost();
    // The level's end is read from its panels: the flags of a catch are cleared once it is seen.
    if (script_.failed() || world_->find("Panel_levelComplete") || world_->find("Panel_failPrompt"))
        over_ = true;
}

int GhostWorld::stars() {
    const std::vector<int> table = own_.store().getIntArray(key::levelStars[mode_ - 1]);
    return level_ <= static_cast<int>(table.size()) ? table[level_ - 1] : 0;
}

// Every frame, after the world's own looks (the powers fade and outline the burglar) had their say:
// the ghost is pale blue, see-through and ringed with his pale outline.
void GhostWorld::lookLikeAGhost() {
    GameObject* burglar = world_->findWithTag("Player");
    if (!burglar) return;
    const Color tint{kGhostTint[0], kGhostTint[1], kGhostTint[2], kGhostTint[3]};
    for (MeshRenderer* r : burglar->getComponents<MeshRenderer>()) {
        r->material.color = tint;
        r->material.transparent = true;
    }
    for (LineRenderer* l : burglar->getComponents<LineRenderer>()) {
        l->startColor = l->endColor = Color{tint.r, tint.g, tint.b, 0.9f};
        l->setEnabled(true);
    }
}

}  // namespace qb
