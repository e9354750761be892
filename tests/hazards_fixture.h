#pragma once
// A small world for the hazard tests: a real engine with "UI Root" carrying the game state (left
// disabled, as the level controller leaves it until the level is built, so nothing reads the
// level tables), a sound player, and helpers to put a burglar, walls and hazards on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "platform/shared.h"
#include "player/PlayerManager.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "temp_dir.h"

namespace qb::test {

inline constexpr float kFrame = 1.f / 60.f;

class HazardWorld : public ::testing::Test {
  protected:
    HazardWorld() {
        resetRun();
        setLogEcho(false);
        setPrefsPath(dir.file("prefs.sqlite"));
        engine.random().seed(7);
        Engine::BuildScope scope(engine);
        GameObject* ui = engine.createObject("UI Root");
        gps = ui->addComponent<GamePlayScript>();
        gps->setEnabled(false);
        GameObject* sfx = engine.createObject("SoundController");
        sound = sfx->addComponent<SoundController>();
        sound->audioSources = {sfx->addComponent<AudioSource>(), sfx->addComponent<AudioSource>()};
    }
    ~HazardWorld() override {
        prefStore().close();
        setLogEcho(true);
    }

    // A burglar: a dynamic body tagged "Player" with a small round collider.
    GameObject* burglar(Vec3 at, float radius = 0.1f) {
        Engine::BuildScope scope(engine);
        GameObject* p = engine.createObject("Player");
        p->setTag("Player");
        p->transform().setPosition(at);
        p->addComponent<Rigidbody>()->type = BodyType::Dynamic;
        p->addComponent<CircleCollider>()->radius = radius;
        return p;
    }

    GameObject* wall(Vec3 at, Vec2 size) {
        Engine::BuildScope scope(engine);
        GameObject* w = engine.createObject("wall");
        w->transform().setPosition(at);
        w->addComponent<BoxCollider>()->size = Vec3(size.x, 1.f, size.y);
        return w;
    }

    // A component on a new object, its designer values set by `setUp` before it wakes.
    template <class T>
    T* make(const std::string& name, Vec3 at, float yaw, const std::function<void(T&)>& setUp,
            GameObject* parent = nullptr) {
        Engine::BuildScope scope(engine);
        GameObject* g = engine.createObject(name, parent);
        g->transform().setLocalPosition(at);
        g->transform().setLocalEulerAngles(Vec3(0.f, yaw, 0.f));
        g->addComponent<AudioSource>();
        T* c = g->addComponent<T>();
        if (setUp) setUp(*c);
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
    double now() const { return engine.clock().time; }

    // How many times the sound player was asked for `clip` since the last look.
    int soundsPlayed(const std::string& clip) {
        int n = 0;
        for (const Ref<AudioSource>& s : sound->audioSources)
            for (const auto& shot : s->takeOneShots()) n += shot.clip == clip ? 1 : 0;
        return n;
    }

    TempDir dir;
    Engine engine;
    GamePlayScript* gps = nullptr;
    SoundController* sound = nullptr;
};

}  // namespace qb::test
