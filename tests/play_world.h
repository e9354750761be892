#pragma once
// A gameplay world for the burglar and the level objects: a real engine with a preference store in
// a temp folder, a "UI Root" carrying the game state (disabled, as in the gameplay scene before the
// level exists), the HUD's money label and coin icon, a main camera, and level content built from
// small Tiled maps written on the fly, through the real loader, level object types and prefabs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/basic_types.h"
#include "levelfile/level_format.h"
#include "objects/money_found.h"
#include "objects/object_prefabs.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "platform/ui.h"
#include "player/PlayerManager.h"
#include "state/GamePlayScript.h"
#include "temp_dir.h"
#include "tiled_map.h"

namespace qb::test {

inline constexpr float kFrame = 1.f / 60.f;

using nlohmann::json;

class PlayWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRun();
        setLogEcho(false);
        ASSERT_TRUE(setPrefsPath(dir.file("prefs.sqlite")));
        money_found::isMoneyTook = false;
        registerBasicLevelTypes();
        registerObjectPrefabs(engine);
        engine.input().setScreenSize(800, 480);

        uiRoot = engine.createObject("UI Root");
        state = uiRoot->addComponent<GamePlayScript>();
        state->setEnabled(false);
        GameObject* money = engine.createObject("currentMoney", uiRoot);
        moneyLabel = money->addComponent<Label>();
        moneyLabel->text = "0";
        coinIcon = engine.createObject("coin_icon", uiRoot);
        coinIcon->addComponent<Animator>()->setEnabled(false);

        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
    }
    void TearDown() override { setLogEcho(true); }

    // Writes the map and loads it as level content; fails the test with the loader's line if it
    // does not load.
    GameObject* load(const json& map, const std::string& name = "level.tmj") {
        const std::string path = dir.file(name);
        writeBytes(path, map.dump(2));
        std::string error;
        GameObject* root = loadLevelFile(engine, "Test/" + name, path, &error);
        EXPECT_NE(root, nullptr) << error;
        return root;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }

    Vec2 screenOf(Vec3 world) const {
        const Vec3 s = camera->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    void fingerAt(int id, Vec3 world) { engine.input().fingerDown(id, screenOf(world)); }

    GameObject* burglarObj() const { return engine.find("_Player"); }
    PlayerManager* player() const {
        GameObject* b = burglarObj();
        return b ? b->getComponent<PlayerManager>() : nullptr;
    }
    Vec3 burglarPos() const { return burglarObj()->transform().position(); }

    TempDir dir;
    Engine engine;
    GameObject* uiRoot = nullptr;
    GamePlayScript* state = nullptr;
    Label* moneyLabel = nullptr;
    GameObject* coinIcon = nullptr;
    Camera* camera = nullptr;
};

}  // namespace qb::test
