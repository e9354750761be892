#pragma once
// The engine: owns the objects of the loaded scene and the keep-alive set, runs the frame, and
// offers the clock, scenes, resources, finding, physics, input, the UI toolkit and the seeded
// random generator.
//
// Frame order (step()): input; results handed back from other threads
// (handoff.h) and paced answers (reply_pacer.h); physics steps,
// each followed by its contacts; starts of new behaviours; frame steps; resumed routines; due
// scheduled calls; engine stand-in ticks; deferred destruction; a scene load asked for in this
// frame; the commit of the frame's saved values. Drawing happens after step() returns.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace qb {

struct Clock {
    float deltaTime = 0;  // scaled frame time
    float unscaledDeltaTime = 0;
    double time = 0;  // scaled time at the start of this frame
    double unscaledTime = 0;
    double timeSinceLevelLoad = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
};

// One seeded generator per run, so a headless run repeats exactly.
class Random {
  public:
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Integer in min..max-1 (min when max <= min).
    int range(int min, int maxExclusive);
    // Float in min..max inclusive.
    float range(float min, float max);
    float value();  // 0..1

  private:
    std::mt19937_64 gen_{1};
};

// Layers by number; 2 is "Ignore Raycast", 5 is "UI".
int layerFromName(const std::string& name);
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kUiLayer = 5;

class Engine {
  public:
    Engine();
    ~Engine();
    // The engine that is running (the one acting in a frame or a CurrentScope, else the one made
    // last and not yet gone). Behaviours reach it through
    // their own engine(); free code that has no object at hand uses this.
    static Engine& current();
    // Whether an engine exists, for free code that may run outside one (tests of a service).
    static bool hasCurrent();
    // Makes an engine the current one for a block, whichever was made last: every step() runs in
    // one, and so does work done on a second world from inside another's frame.
    class CurrentScope {
      public:
        explicit CurrentScope(Engine& e);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

      private:
        Engine* e_;
    };

    // ---- frame
    void step(float unscaledDt);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    void setTimeScale(float s) { clock_.timeScale = s < 0 ? 0 : s; }

    // ---- objects
    // A new active root object (or a child of `parent`).
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // Destroys at the end of the frame: the object with its children, or one component.
    void destroy(GameObject* obj);
    void destroy(Component* c);
    void dontDestroyOnLoad(GameObject* obj);
    std::vector<GameObject*> roots() const;

    // ---- finding (active objects only; Transform::find also finds inactive children)
    GameObject* find(const std::string& nameOrPath) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        forEachActive([&](GameObject& o) {
            if (!found) found = o.getComponent<T>();
        });
        return found;
    }

    // ---- scenes
    using SceneBuilder = std::function<void(Engine&)>;
    void registerScene(const std::string& name, SceneBuilder build);
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Takes effect at the end of the frame. An unknown name logs a clear error and keeps the scene.
    void loadScene(const std::string& name);
    // Loads at once (for start-up and tests).
    void loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return sceneName_; }
    // The scenes, the prefabs and the resource loader of another engine, for a second world of
    // the same game.
    void copyRegistrations(const Engine& from);
    // A second world the front end draws in place of this one's, under this one's UI (a ghost
    // replay the game steps itself); null draws this world.
    void showWorld(Engine* world) { shownWorld_ = world; }
    Engine* shownWorld() const { return shownWorld_; }

    // ---- resources
    using PrefabBuilder = std::function<GameObject*(Engine&)>;
    // A resource built by code under a path ("key_particle", "ScoreEffect").
    void registerPrefab(const std::string& path, PrefabBuilder build);
    // Builds resources no prefab is registered for (level content from files); null when it has
    // none.
    using ResourceLoader = std::function<GameObject*(Engine&, const std::string& path)>;
    void setResourceLoader(ResourceLoader loader) { loader_ = std::move(loader); }
    bool hasPrefab(const std::string& path) const { return prefabs_.count(path) != 0; }
    // Builds a new copy of the resource at the given place; null (with a log line) when there is
    // none.
    GameObject* instantiate(const std::string& path, const Vec3& position = Vec3(0.f),
                            const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f),
                            GameObject* parent = nullptr);

    // Objects built inside a build scope get their awake/enable calls when the outermost scope
    // ends, all awakes before any enable-only start, so designer values set after addComponent are
    // in place.
    class BuildScope {
      public:
        explicit BuildScope(Engine& e);
        ~BuildScope();

      private:
        Engine& e_;
    };

    // ---- services
    Physics& physics() { return *physics_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Ui& ui() { return ui_; }
    Random& random() { return random_; }

    // ---- routines and scheduled calls (used by Behaviour)
    void startRoutine(Behaviour& owner, const std::string& name, Routine::Handle h);
    void stopRoutines(Behaviour& owner, const std::string* name);
    bool isRoutineRunning(const Behaviour& owner, const std::string& name) const;
    void schedule(Behaviour& owner, const std::string& method, float delay, float rate);
    void cancelScheduled(Behaviour& owner, const std::string* method);
    bool isScheduled(const Behaviour& owner, const std::string* method) const;

    // ---- internal, used by objects and components
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    void activeChanged(GameObject& obj);
    void tagChanged(GameObject& obj, const std::string& old);
    void forEachActive(const std::function<void(GameObject&)>& fn) const;
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    bool building() const { return buildDepth_ > 0; }
    std::uint64_t nextOrder() { return ++order_; }
    // A behaviour that came on before its first start; it starts in the next start phase.
    void queueStart(Behaviour& b);
    std::size_t objectCount() const { return objects_.size() - emptyObjectSlots_; }

  private:
    struct RoutineRec {
        // In blocks of their own kind, so a frame's pass over the routines reads them in a row.
        static void* operator new(std::size_t size) {
            return object_memory::allocate(size, object_memory::kindOf<RoutineRec>());
        }
        static void operator delete(void* p) { object_memory::release(p); }
        Behaviour* owner;
        std::string name;
        Routine::Handle h;
        bool cancelled = false;
        bool running = false;
    };
    struct Scheduled {
        Behaviour* owner;
        std::string method;
        double due;
        float rate;  // < 0: single call
        std::int64_t frame;
        bool cancelled = false;
    };

    void join(GameObject& obj);  // the object enters the world: active state and awakes
    void flushBuilt();
    void runStarts();
    void runUpdates();
    void runRoutines();
    void runScheduled();
    void runTicks();
    void runDestroys();
    void doLoadScene(const std::string& name);
    // parentGoing: called for a child by its parent's destroyNow, which takes it off its list.
    void destroyNow(GameObject& obj, bool parentGoing = false);
    // Drops what destroyed objects and components left in the engine's lists, in one pass over
    // each, then frees them: teardown stays linear in the number of objects.
    void sweepGone();
    void resumeRoutine(RoutineRec& r);
    void reapRoutines();
    void dropCancelledScheduled();

    Clock clock_;
    std::unique_ptr<Physics> physics_;
    Input input_;
    Ui ui_;
    Random random_;

    // Creation order. A destroyed object leaves an empty slot until the sweep compacts the list,
    // so taking one out is O(1) and a teardown stays linear.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t emptyObjectSlots_ = 0;
    // The objects of each tag but "Untagged", in creation order, so finding by tag looks only at
    // the objects that carry it (turrets look for the burglar every second).
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    void untag(GameObject& obj, const std::string& tag);
    std::uint64_t nextId_ = 0;
    std::uint64_t order_ = 0;
    std::vector<Behaviour*>
        behaviours_;                   // creation order; null slots compacted after the frame steps
    std::vector<Component*> tickers_;  // the components whose kind ticks, in creation order
    // Behaviours waiting for their first start, by creation order, so the start phase looks only
    // at these and not at every behaviour each frame.
    std::map<std::uint64_t, Behaviour*> startQueue_;
    std::vector<Component*> pendingAwake_;
    std::vector<GameObject*> pendingJoin_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    // Destroyed and no longer reachable (refs read null), freed by sweepGone().
    std::vector<std::unique_ptr<GameObject>> goneObjects_;
    std::vector<std::unique_ptr<Component>> goneComponents_;
    std::vector<std::unique_ptr<RoutineRec>> routines_;
    std::vector<Scheduled> scheduled_;
    // By owner, so stopping or asking about one behaviour's routines and calls is not a scan of
    // everyone's: its routine records, and how many entries of scheduled_ are its.
    std::unordered_map<const Behaviour*, std::vector<RoutineRec*>> routinesOf_;
    std::unordered_map<const Behaviour*, int> scheduledOf_;
    int buildDepth_ = 0;

    std::map<std::string, SceneBuilder> scenes_;
    std::map<std::string, PrefabBuilder> prefabs_;
    ResourceLoader loader_;
    std::string sceneName_;
    std::string pendingScene_;
    bool inDestroy_ = false;
    Engine* shownWorld_ = nullptr;
};

}  // namespace qb
