// "Show me the way": the shipped 3-star replay walked by a ghost in a world of its own, beside a
// player whose store and level state it must leave exactly as they were.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ads/AdEngine.h"
#include "ads/ads.h"
#include "level/ghost_run.h"
#include "menus/load_levels.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "shell/game.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"
#include "state/saved_keys.h"
#include "temp_dir.h"

namespace qb {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr char kFailPanel[] = "Panel_failPrompt";

class Ghost : public ::testing::Test {
  protected:
    Ghost() {
        resetRun();
        setLogEcho(false);
        setPrefsPath(dir_.file("prefs.sqlite"));
        registerGame(player_);
    }
    ~Ghost() override {
        prefStore().close();
        setLogEcho(true);
    }

    // The player, stuck in a level: some cash, tutorials done, the level running.
    void playerInLevel(int mode, int level) {
        PrefStore& p = prefStore();
        p.setInt(key::Total_cash, 1234);
        for (const char* k : {key::isSelectionPrompt, key::isTutorial, key::isTutorial_level2,
                              key::isTutorial_level3, key::isTutorial_mode3})
            p.setFlag(k, false);
        ASSERT_TRUE(chooseLevel(mode, level));
        player_.loadSceneNow(kGameplayScene);
        for (int i = 0; i < 200; ++i) player_.step(kFrame);
    }
    // The player stands still until the clock runs out and the failure panel has come up.
    void playerFailed() {
        for (int i = 0; i < 60 * 600 && !player_.find(kFailPanel); ++i) player_.step(kFrame);
        ASSERT_NE(player_.find(kFailPanel), nullptr);
        for (int i = 0; i < 60 * 5; ++i) player_.step(kFrame);
    }
    std::string storeBytes() const {
        return test::readBytes(dir_.file("prefs.sqlite")) + "|" +
               test::readBytes(dir_.file("prefs.sqlite-wal"));
    }

    test::TempDir dir_;
    Engine player_;
};

// A level of each mode, one whose replay needs stored values from its run line among them.
class GhostRoutes : public Ghost, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GhostRoutes, WalkTheRouteToThreeStarsAndLeaveThePlayerAsHeWas) {
    const auto [mode, level] = GetParam();
    installAds(player_);
    playerInLevel(mode, level);
    playerFailed();
    // The ghost's own level end must show the player no ad and write nothing to his ad log.
    AdEngine& playerAds = AdEngine::get();
    const int fullAds = playerAds.fullAdCalls, videos = playerAds.videoAdCalls;
    const std::vector<std::string> adLog = adEvents();
    const std::string before = storeBytes();
    const int cash = GamePlayScript::Total_cash;
    const double playerTime = player_.clock().time;
    GameObject* playerBurglar = player_.findWithTag("Player");
    ASSERT_NE(playerBurglar, nullptr);
    const Vec3 playerAt = playerBurglar->transform().position();
    const Color playerLook = playerBurglar->getComponent<MeshRenderer>()->material.color;

    std::string error;
    auto route = loadGhostRoute(mode, level, &error);
    ASSERT_TRUE(route) << error;
    {
        GhostWorld ghost(player_, mode, level, std::move(*route));
        // The player's world goes on beside it, as it does under the ghost in the game.
        for (int i = 0; i < 60 * 600 && !ghost.over(); ++i) {
            player_.step(kFrame);
            ghost.step(kFrame);
        }
        EXPECT_TRUE(ghost.over());
        EXPECT_EQ(ghost.error(), "");
        EXPECT_EQ(ghost.stars(), 3);
        // The ghost's burglar is drawn see-through, the player's is not.
        GameObject* ghostBurglar = ghost.world().findWithTag("Player");
        ASSERT_NE(ghostBurglar, nullptr);
        bool tinted = false, ringed = false;
        for (MeshRenderer* r : ghostBurglar->getComponents<MeshRenderer>())
            tinted = tinted || r->material.color.a < 1.f;
        for (LineRenderer* l : ghostBurglar->getComponents<LineRenderer>())
            ringed = ringed || l->enabled();
        EXPECT_TRUE(tinted);
        EXPECT_TRUE(ringed);
    }
    player_.step(kFrame);
    EXPECT_TRUE(storeBytes() == before) << "the player's store file changed";
    EXPECT_EQ(prefStore().getInt(key::Total_cash), cash);
    const std::vector<int> stars = prefStore().getIntArray(key::levelStars[mode - 1]);
    EXPECT_TRUE(static_cast<int>(stars.size()) < level || stars[level - 1] == 0);
    // The player's level state is his own again: cash, the chosen level, no level end.
    EXPECT_EQ(GamePlayScript::Total_cash, cash);
    EXPECT_EQ(load_levels::current_mode, mode);
    EXPECT_EQ(load_levels::currentLevel, level);
    EXPECT_FALSE(GamePlayScript::islevelCompleted);
    EXPECT_NE(player_.find(kFailPanel), nullptr);
    EXPECT_GT(player_.clock().time, playerTime);
    EXPECT_EQ(playerBurglar->transform().position(), playerAt);
    EXPECT_EQ(playerBurglar->getComponent<MeshRenderer>()->material.color, playerLook);
    EXPECT_EQ(&AdEngine::get(), &playerAds);
    EXPECT_EQ(playerAds.fullAdCalls, fullAds);
    EXPECT_EQ(playerAds.videoAdCalls, videos);
    EXPECT_EQ(adEvents(), adLog);
}

INSTANTIATE_TEST_SUITE_P(EachMode, GhostRoutes,
                         ::testing::Values(std::pair{1, 3}, std::pair{2, 4}, std::pair{3, 5}));

// Every shipped level's route, walked on the player's screen: the phone's wide screen and a 4:3
// one frame the ghost world differently from the 800 x 480 the replays were made on.
class EveryRoute : public Ghost,
                   public ::testing::WithParamInterface<std::tuple<int, int, Vec2>> {};

TEST_P(EveryRoute, EndsAtThreeStarsOnThePlayersScreen) {
    const auto [mode, level, screen] = GetParam();
    player_.input().setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    std::string error;
    auto route = loadGhostRoute(mode, level, &error);
    ASSERT_TRUE(route) << error;
    GhostWorld ghost(player_, mode, level, std::move(*route));
    for (int i = 0; i < 60 * 600 && !ghost.over(); ++i) ghost.step(kFrame);
    EXPECT_EQ(ghost.error(), "");
    EXPECT_EQ(ghost.stars(), 3);
    EXPECT_EQ(ghost.world().input().screenWidth(), static_cast<int>(screen.x));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, EveryRoute,
    ::testing::Combine(::testing::Range(1, kModeCount + 1), ::testing::Range(1, kLevelsPerMode + 1),
                       ::testing::Values(Vec2(2400.f, 1080.f), Vec2(1024.f, 768.f))));

}  // namespace
}  // namespace qb
