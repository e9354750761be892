// The levels' looks: the shipped table gives every level a look (its own building's or its
// mode's), a broken table is refused with the file, the entry and the problem, and dressing a
// level restyles its walls and floors and lays furniture that touches nothing of play.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "art/looks.h"
#include "hazards/hazard_types.h"
#include "level/scenes.h"
#include "levelfile/level_loader.h"
#include "platform/physics.h"
#include "play_world.h"
#include "shell/game.h"
#include "state/game_constants.h"
#include "state/level_tables.h"

namespace qb {
namespace {

using test::tiledPoint;
using test::tiledProp;
using test::tiledRect;

TEST(Looks, TheShippedTableGivesEveryLevelALookOfItsBuildingOrItsMode) {
    const art::LookTable& table = art::lookTable();
    for (int mode = 1; mode <= 3; ++mode)
        for (int level = 1; level <= 18; ++level)
            EXPECT_NE(table.lookOf(mode, level), nullptr) << "mode " << mode << " level " << level;
    EXPECT_EQ(table.lookOf(1, 8)->name, "bank");     // an entry of its own
    EXPECT_EQ(table.lookOf(1, 1)->name, "town");     // none: the mode's
    EXPECT_EQ(table.lookOf(3, 16)->name, "casino");  // an entry of its own
    EXPECT_EQ(table.lookOf(3, 18)->name, "secure");  // none: the mode's
    EXPECT_EQ(table.lookOf(4, 1), nullptr);          // no such mode
    // The three modes read as three places: each restyles the walls its own way or not at all.
    const auto wall = [&](int mode) {
        const auto& pics = table.lookOf(mode, 1)->pictures;
        return pics.count("wall") ? pics.at("wall").picture : std::string("wall");
    };
    EXPECT_NE(wall(1), wall(2));
    EXPECT_NE(wall(2), wall(3));
    EXPECT_NE(wall(1), wall(3));
}

TEST(Looks, ABrokenTableIsRefusedWithItsEntryAndProblem) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"[looks.a\n", "t.toml: not valid TOML at line 1"},
        {"[looks.a]\nwall = { picture = \"wal_brick\" }\n",
         "look 'a': 'wall' names the picture 'wal_brick', which is no wall or floor picture"},
        {"[looks.a]\nwall = { picture = \"money\" }\n", "names the picture 'money'"},
        {"[looks.a]\nexit = { picture = \"wall_brick\" }\n",
         "look 'a': 'exit' is not a picture walls or floors are laid with"},
        {"[looks.a]\nwall = { picture = \"wall_brick\", colour = [1, 2, 0] }\n",
         "look 'a': 'wall': 'colour' must be three numbers from 0 to 1"},
        {"[looks.a]\nwall = { picture = \"wall_brick\", colour = [1, 1] }\n",
         "'colour' must be three numbers"},
        {"[looks.a]\nwall = { picture = \"wall_brick\", color = [1, 1, 1] }\n",
         "'wall' has the unknown key 'color' (known: picture, colour)"},
        {"[looks.a]\nprops = [\"prop_sofa\"]\n",
         "look 'a': 'props' holds 'prop_sofa', which is no furniture picture"},
        {"[looks.a]\n[mode1]\nlook = \"b\"\n", "[mode1]: the look 'b' is not in [looks]"},
        {"[looks.a]\n[mode1.levels]\n8 = \"b\"\n", "[mode1] level 8: the look 'b' is not in"},
        {"[looks.a]\n[mode1.levels]\nfirst = \"a\"\n", "the level 'first' is not a level number"},
        {"[looks.a]\n[modeX]\nlook = \"a\"\n", "[modeX] is no mode"},
        {"[look.a]\n", "has the unknown entry 'look'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(art::readLookTable(c.text, "t.toml", &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n gave: " << error;
        EXPECT_EQ(error.rfind("t.toml: ", 0), 0u) << error;
    }
}

// Loads shipped and small levels through the real loader with every level object type.
class DressedLevels : public test::PlayWorld {
  protected:
    void SetUp() override {
        PlayWorld::SetUp();
        registerHazardTypes();
        registerLevelLoader(engine);
    }

    // Every object under the level but its walls, floors and furniture: what play uses.
    static void playObjects(const GameObject& g, std::vector<const GameObject*>& out) {
        const Transform& t = g.transform();
        for (int i = 0; i < t.childCount(); ++i) {
            const GameObject& c = t.child(i)->gameObject();
            if (c.name() == "look_props") continue;
            const auto* r = c.getComponent<MeshRenderer>();
            const bool building =
                r && (r->material.texture.rfind("wall", 0) == 0 ||
                      (r->mesh == Mesh::Quad && r->material.texture.rfind("floor", 0) == 0));
            if (!building) out.push_back(&c);
            playObjects(c, out);
        }
    }

    struct Box {
        Vec2 lo, hi;
    };
    static Box footprint(const GameObject& g) {
        const Vec3 at = g.transform().position(), s = glm::abs(g.transform().lossyScale());
        const float yaw = g.transform().eulerAngles().y;
        const bool turned = std::abs(std::fmod(yaw, 180.f) - 90.f) < 1.f;
        const Vec2 half = turned ? Vec2(s.z, s.x) * 0.5f : Vec2(s.x, s.z) * 0.5f;
        return {Vec2(at.x, at.z) - half, Vec2(at.x, at.z) + half};
    }
    static float gap(const Box& a, const Box& b) {
        const Vec2 d = glm::max(glm::max(a.lo - b.hi, b.lo - a.hi), Vec2(0.f));
        return glm::length(d);
    }

    // What must hold of a dressed level: furniture clear of everything of play, of the walls
    // and of each other, drawing only.
    void expectFurnitureTouchesNothing(const GameObject& level, const std::string& which) {
        std::vector<const GameObject*> play;
        playObjects(level, play);
        const auto props = art::levelProps(level);
        for (std::size_t i = 0; i < props.size(); ++i) {
            const GameObject& p = *props[i];
            const Box box = footprint(p);
            EXPECT_TRUE(p.getComponents<Behaviour>().empty()) << which;
            EXPECT_EQ(p.getComponent<BoxCollider>(), nullptr) << which;
            EXPECT_LT(p.transform().position().y, 0.02f) << which << ": lies on the floor";
            for (const GameObject* o : play) {
                const Box keep = footprint(*o);
                EXPECT_GT(gap(box, keep), 0.5f)
                    << which << ": " << p.name() << " at " << p.transform().position().x << ","
                    << p.transform().position().z << " is beside " << o->name();
            }
            for (std::size_t k = 0; k < i; ++k)
                EXPECT_GT(gap(box, footprint(*props[k])), 0.f) << which << ": furniture overlaps";
        }
    }
};

// The way the level's shipped 3-star replay walks: from the burglar's start through every point
// its finger is put down at or moved to.
std::vector<Vec2> replayRoute(int mode, int level, Vec2 start) {
    std::ifstream in(std::string(QB_SOURCE_DIR) + "/assets/replays/Mode" + std::to_string(mode) +
                     "/mode" + std::to_string(mode) + "_lvl" + std::to_string(level) + ".txt");
    std::vector<Vec2> route{start};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string step;
        Vec2 at;
        if (words >> step && (step == "down_world" || step == "move_world") &&
            words >> at.x >> at.y)
            route.push_back(at);
    }
    return route;
}

// The whole game, every shipped level entered as the level page enters it, in a drawn world.
class FurnishedCampaign : public DressedLevels {
  protected:
    void SetUp() override {
        DressedLevels::SetUp();
        registerGame(game);
        art::setFurnishing(true);
    }
    // The level's content once its first frames have built it.
    GameObject* enter(int mode, int level) {
        EXPECT_TRUE(chooseLevel(mode, level));
        game.loadSceneNow(kGameplayScene);
        for (int i = 0; i < 3; ++i) game.step(1.f / 60.f);
        return game.find("mode" + std::to_string(mode) + "_lvl" + std::to_string(level));
    }
    Engine game;
};

TEST_F(FurnishedCampaign, EveryLevelWearsItsLookAndItsFurnitureKeepsOffPlayAndTheWay) {
    int furnished[4] = {};
    for (int mode = 1; mode <= 3; ++mode)
        for (int level = 1; level <= 18; ++level) {
            const std::string which =
                "mode " + std::to_string(mode) + " level " + std::to_string(level);
            const art::Look* look = art::lookTable().lookOf(mode, level);
            ASSERT_NE(look, nullptr) << which;
            GameObject* root = enter(mode, level);
            ASSERT_NE(root, nullptr) << which << ": " << lastLevelError();
            // No wall or floor is left with a picture the look restyles.
            std::function<void(const Transform&)> walk = [&](const Transform& t) {
                if (const auto* r = t.gameObject().getComponent<MeshRenderer>())
                    if (look->pictures.count(r->material.texture))
                        ADD_FAILURE() << which << ": " << t.gameObject().name() << " still wears "
                                      << r->material.texture;
                for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
            };
            walk(root->transform());
            expectFurnitureTouchesNothing(*root, which);
            // Nor does it lie on the way the shipped replay walks, where the burglar would pass
            // over it.
            const Vec3 start = root->transform().find("_Player")->position();
            const auto route = replayRoute(mode, level, Vec2(start.x, start.z));
            EXPECT_GT(route.size(), 2u) << which << ": no replay route";
            const auto props = art::levelProps(*root);
            furnished[mode] += props.empty() ? 0 : 1;
            std::vector<std::pair<std::string, Vec3>> laid;
            for (const GameObject* p : props) {
                laid.emplace_back(p->name(), p->transform().position());
                const Box box = footprint(*p);
                for (std::size_t k = 1; k < route.size(); ++k)
                    for (float t = 0.f; t <= 1.f; t += 0.02f) {
                        const Vec2 at = glm::mix(route[k - 1], route[k], t);
                        EXPECT_GT(gap(box, Box{at, at}), 0.35f)
                            << which << ": " << p->name() << " lies on the replay's way, step "
                            << k;
                    }
            }
            // The same level entered again gets the same furniture in the same places.
            GameObject* again = enter(mode, level);
            ASSERT_NE(again, nullptr) << which;
            const auto second = art::levelProps(*again);
            ASSERT_EQ(second.size(), laid.size()) << which;
            for (std::size_t i = 0; i < laid.size(); ++i) {
                EXPECT_EQ(second[i]->name(), laid[i].first) << which;
                EXPECT_EQ(second[i]->transform().position(), laid[i].second) << which;
            }
        }
    // Most levels have corners to spare; a few are walked or watched in every one.
    for (int mode = 1; mode <= 3; ++mode) EXPECT_GT(furnished[mode], 9) << "mode " << mode;
}

TEST_F(DressedLevels, FurnitureTakesAFreeCornerAndLeavesThePileAndTheStartClear) {
    // One room of 10 x 6 inside walls half a unit thick: cash in its bottom-left corner, the
    // burglar near the top-right one, the key and the exit in the middle of the top wall.
    const float h = 7.f;
    const auto wall = [&](int id, float cx, float cz, float w, float d) {
        return tiledRect(id, "wall", cx, cz, w, d, h);
    };
    const test::json objects = {
        tiledRect(1, "floor", 5.5f, 3.5f, 11.f, 7.f, h),
        wall(2, 5.5f, 0.25f, 11.f, 0.5f),
        wall(3, 5.5f, 6.75f, 11.f, 0.5f),
        wall(4, 0.25f, 3.5f, 0.5f, 6.f),
        wall(5, 10.75f, 3.5f, 0.5f, 6.f),
        tiledPoint(6, "money", 1.1f, 1.1f, h, {tiledProp("value", "int", 10)}),
        tiledPoint(7, "burglar", 9.6f, 5.6f, h),
        tiledPoint(8, "key", 5.5f, 3.5f, h),
        tiledRect(9, "exit", 5.5f, 6.75f, 1.5f, 0.5f, h),
    };
    GameObject* root = load(test::tiledMap(11, 7, objects));
    art::Look look{
        "crates", {{"wall", {"wall_brick", Color{0.5f, 0.5f, 0.5f, 1.f}}}}, {"prop_crate"}};
    art::dressLevel(*root, look, false);  // a headless run: restyled, not furnished
    EXPECT_TRUE(art::levelProps(*root).empty());
    root = load(test::tiledMap(11, 7, objects), "again.tmj");
    art::dressLevel(*root, look, true);
    const auto props = art::levelProps(*root);
    // Four corners: the cash's and the burglar's are kept clear, the other two get a crate.
    ASSERT_EQ(props.size(), 2u);
    for (const GameObject* p : props) {
        const Vec3 at = p->transform().position();
        const bool bottomRight = std::abs(at.x - 10.05f) < 0.01f && std::abs(at.z - 0.95f) < 0.01f;
        const bool topLeft = std::abs(at.x - 0.95f) < 0.01f && std::abs(at.z - 6.05f) < 0.01f;
        EXPECT_TRUE(bottomRight || topLeft) << at.x << "," << at.z;
    }
    expectFurnitureTouchesNothing(*root, "the small room");
    // The walls wear the look's picture in its colour; the floor, which it leaves out, does not.
    const Transform* north = root->transform().find("wall");
    ASSERT_NE(north, nullptr);
    const auto* r = north->gameObject().getComponent<MeshRenderer>();
    EXPECT_EQ(r->material.texture, "wall_brick");
    EXPECT_FLOAT_EQ(r->material.color.r, 0.5f);
    EXPECT_EQ(root->transform()
                  .find("floor")
                  ->gameObject()
                  .getComponent<MeshRenderer>()
                  ->material.texture,
              "floor");
}

TEST_F(DressedLevels, AMapTooLargeToPlanIsRestyledButNotFurnished) {
    // 600 x 600 units, which the format allows: its walls and floor still wear the look.
    const float h = 600.f;
    const test::json objects = {
        tiledRect(1, "floor", 300.f, 300.f, 600.f, 600.f, h),
        tiledRect(2, "wall", 300.f, 0.25f, 600.f, 0.5f, h),
        tiledRect(3, "wall", 0.25f, 300.f, 0.5f, 600.f, h),
        tiledPoint(4, "burglar", 300.f, 300.f, h),
        tiledPoint(5, "key", 302.f, 300.f, h),
        tiledRect(6, "exit", 300.f, 599.75f, 1.5f, 0.5f, h),
    };
    GameObject* root = load(test::tiledMap(600, 600, objects));
    ASSERT_NE(root, nullptr);
    art::Look look{"crates", {{"floor", {"floor_hex", Color{}}}}, {"prop_crate"}};
    art::dressLevel(*root, look, true);
    EXPECT_TRUE(art::levelProps(*root).empty());
    EXPECT_EQ(root->transform()
                  .find("floor")
                  ->gameObject()
                  .getComponent<MeshRenderer>()
                  ->material.texture,
              "floor_hex");
}

}  // namespace
}  // namespace qb
