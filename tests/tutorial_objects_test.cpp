// The tutorial level type: its roles, the objects they make and what the burglar's touch does.
#include <gtest/gtest.h>

#include <string>

#include "play_world.h"

namespace qb::test {
namespace {

using G = GamePlayScript;

// Writes small maps with "tutorial" rectangles, loads them and checks what each role turns into.
// Two tests go through load and look at the objects made; the one for bad roles writes a file,
// calls loadLevelFile and reads the error text. The touch test steers a burglar into a collider
// and watches flags on GamePlayScript. Those flags are static and outlast a level, so each case
// clears its own before loading.
class TutorialObjects : public PlayWorld {};

TEST_F(TutorialObjects, EachRoleMakesItsNamedObjectAndOnlyTheComputerColliderStartsLive) {
    struct Case {
        const char* role;
        const char* name;
        const char* tag;
        bool active;
        bool collider;
    };
    // An empty tag means the tag is not checked: the comparison below then sets the object's tag
    // against itself.
    const Case cases[] = {{"sight", "collider_tut", "tut_collider", false, true},
                          {"money", "collider_tut_money", "", false, true},
                          {"key", "collider_tut_key", "tut_barrier", false, true},
                          {"computer", "collider_tut_computer", "", true, true},
                          {"camera", "CcCamera_tut", "", true, false}};
    json objs = json::array();
    int id = 0;
    for (const Case& c : cases) {
        ++id;  // each object stands at x = 2 * its id, apart from the others
        // Every object gets the map name "designer", so finding it by its role's name proves that
        // the map name was not used. The last one, id 5, is centred on x = 10 and reaches 10.5,
        // inside the 16-unit map.
        objs.push_back(tiledRect(id, "tutorial", 2.f * static_cast<float>(id), 3.f, 1.f, 1.f, 6,
                                 json::array({tiledProp("role", "string", c.role)}), "designer"));
    }
    GameObject* root = load(tiledMap(16, 6, objs));
    ASSERT_NE(root, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        GameObject* o = childAt(root, c.name);
        ASSERT_NE(o, nullptr) << "named after its role, whatever the map calls it";
        EXPECT_EQ(o->tag(), c.tag[0] ? c.tag : o->tag());
        EXPECT_EQ(o->activeSelf(), c.active);
        EXPECT_EQ(o->layer(), kIgnoreRaycastLayer) << "no sight ray or beam stops at it";
        auto* box = o->getComponent<BoxCollider>();
        EXPECT_EQ(box != nullptr, c.collider);
        if (box) {
            EXPECT_FALSE(box->isTrigger) << "solid: the burglar's collision finds it";
        }
    }
    EXPECT_NE(childAt(root, "CcCamera_tut")->getComponent<Animator>(), nullptr);
    EXPECT_FALSE(childAt(root, "CcCamera_tut")->getComponent<Animator>()->enabled());
}

TEST_F(TutorialObjects, ARoleIsRequiredAndOneOfTheKnownOnes) {
    struct Case {
        json props;
        std::string error;
    };
    // With an empty list tiledRect writes no "properties" at all, so the first case is an object
    // without any property, the second one with an unknown value.
    const Case cases[] = {
        {json::array(), "object 1 (tutorial 't'): property 'role' (string) is missing"},
        {json::array({tiledProp("role", "string", "door")}),
         "object 1 (tutorial 't'): property 'role' must be one of sight, money, key, computer, "
         "camera"}};
    for (const Case& c : cases) {
        const std::string path = dir.file("bad.tmj");
        writeBytes(
            path,
            tiledMap(8, 6, json::array({tiledRect(1, "tutorial", 2, 2, 1, 1, 6, c.props, "t")}))
                .dump());
        std::string error;
        EXPECT_EQ(loadLevelFile(engine, "Test/bad", path, &error), nullptr);
        // Searched for rather than compared whole, so the loader may put more text around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(TutorialObjects, TheBurglarsTouchRaisesTheEventAndSwitchesTheColliderOff) {
    struct Case {
        const char* role;
        const char* name;
        Shared<bool>* event;
    };
    for (const Case& c : {Case{"sight", "collider_tut", &G::isTutCollide},
                          Case{"money", "collider_tut_money", &G::isTutMoneyCollider},
                          Case{"computer", "collider_tut_computer", &G::isComputerTutorial}}) {
        SCOPED_TRACE(c.role);
        *c.event = false;
        // The collider spans x 2.75 to 3.25 and z 1 to 5. A burglar going from (1, 3) towards (6,
        // 3) has to cross it.
        json objs = json::array({tiledPoint(1, "burglar", 1, 3, 6),
                                 tiledRect(2, "tutorial", 3, 3, 0.5f, 4, 6,
                                           json::array({tiledProp("role", "string", c.role)}))});
        GameObject* root = load(tiledMap(8, 6, objs));
        ASSERT_NE(root, nullptr);
        GameObject* collider = childAt(root, c.name);
        collider->setActive(true);  // as the first tutorial does
        frames(1);
        fingerAt(1, Vec3(6, 0, 3));
        // Stops at the first frame that raises the flag, and gives up after 120.
        for (int i = 0; i < 120 && !*c.event; ++i) frames(1);
        EXPECT_TRUE(*c.event);
        EXPECT_FALSE(collider->activeSelf());
        // The finger is lifted and the level destroyed before the next role loads its own.
        engine.input().fingerUp(1);
        engine.destroy(root);
        frames(1);
    }
}

}  // namespace
}  // namespace qb::test
