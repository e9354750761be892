// The engine's runtime rules: lifecycle order, routines, scheduled calls, the clock, scenes and
// finding.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

namespace qb {
namespace {

// Fixes the order in which the engine wakes, starts, updates and destroys things, and what becomes
// of routines, scheduled calls and Refs when something is switched off or goes. Probe writes its
// hooks into a Journal for tests about order, while Ticker counts for tests about time. Frames are
// stepped by hand at 1/60 s, so the number of calls follows from the number of steps. Destroying
// an object and loading a scene with loadScene both wait for the end of a frame, which is why many
// tests step once before they look.
constexpr float kFrame = 1.f / 60.f;

// Records every lifecycle call as "name.hook" in one shared journal.
struct Journal {
    std::vector<std::string> calls;
    void add(const std::string& s) { calls.push_back(s); }
    std::size_t count(const std::string& s) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), s));
    }
    // Gives the place of the first such call, or -1 if there is none, so a result of 0 or more
    // also means that it happened.
    std::ptrdiff_t at(const std::string& s) const {
        auto it = std::find(calls.begin(), calls.end(), s);
        return it == calls.end() ? -1 : it - calls.begin();
    }
};

class Probe : public Behaviour {
  public:
    // The journal is kept by reference and the destroy hooks still write to it, so it must be
    // declared before the engine that owns the probe.
    Probe(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
    void awake() override { j_.add(id_ + ".awake"); }
    void onEnable() override { j_.add(id_ + ".enable"); }
    void start() override {
        j_.add(id_ + ".start");
        // The hook is optional and runs after the journal entry, so whatever it causes is recorded
        // behind this start.
        if (onStart) onStart();
    }
    void update() override {
        j_.add(id_ + ".update");
        if (onUpdate) onUpdate();
    }
    void onDisable() override { j_.add(id_ + ".disable"); }
    void onDestroy() override { j_.add(id_ + ".destroy"); }
    std::function<void()> onUpdate;
    std::function<void()> onStart;

  private:
    Journal& j_;
    std::string id_;
};

TEST(Lifecycle, SceneLoadWakesEverythingBeforeAnyStartAndUpdatesInCreationOrder) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.registerScene("s", [&](Engine& en) {
        auto* a = en.createObject("a");
        a->addComponent<Probe>(j, "a");
        auto* b = en.createObject("b");
        b->addComponent<Probe>(j, "b");
        auto* off = en.createObject("off");
        // The object is switched off before it gets its probe, and nothing is recorded for it
        // until it is activated later.
        off->setActive(false);
        off->addComponent<Probe>(j, "off");
        auto* dis = en.createObject("dis");
        // The probe is switched off right after being added and the journal shows no enable for
        // it. So waking waits until the scene's builder has returned, and then awake runs on a
        // disabled behaviour too.
        dis->addComponent<Probe>(j, "dis")->setEnabled(false);
    });
    e.loadSceneNow("s");
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable",
                                                 "dis.awake"}));
    e.step(kFrame);
    EXPECT_EQ(j.calls,
              (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "dis.awake",
                                        "a.start", "b.start", "a.update", "b.update"}));
    // An object created inactive wakes at its first activation; a disabled behaviour starts when
    // enabled.
    j.calls.clear();
    e.find("a")->setActive(false);
    // find skips inactive objects, so the test looks for this one among the roots.
    Transform* offT = nullptr;
    for (GameObject* r : e.roots())
        if (r->name() == "off") offT = &r->transform();
    ASSERT_NE(offT, nullptr);
    offT->gameObject().setActive(true);
    e.find("dis")->getComponent<Probe>()->setEnabled(true);
    e.step(kFrame);
    // Both newcomers start before the first update of the frame, and the updates keep creation
    // order: b was made before off, and off before dis. The object a is inactive and has no entry
    // after its disable.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a.disable", "off.awake", "off.enable",
                                                 "dis.enable", "off.start", "dis.start", "b.update",
                                                 "off.update", "dis.update"}));
}

// Starts run in creation order. A behaviour switched on by another's start starts in the same
// phase: at once when it comes later, after the others when it comes earlier or was just made.
// One switched on and off again before the phase does not start.
TEST(Lifecycle, StartsSwitchedOnByAStartJoinTheSamePhaseInCreationOrder) {
    Journal j;
    Engine e;
    // The scene's builder fills the map, so the pointers can be used once the scene is loaded.
    std::map<std::string, Probe*> p;
    e.registerScene("s", [&](Engine& en) {
        for (const char* id : {"first", "second", "third", "fourth", "blink"})
            p[id] = en.createObject(id)->addComponent<Probe>(j, id);
        p["first"]->setEnabled(false);
        p["third"]->setEnabled(false);
        p["blink"]->setEnabled(false);
    });
    e.loadSceneNow("s");
    // These hooks form a chain. The start of second enables third, which is still ahead and starts
    // in its turn. That one enables first, whose place has passed, so it waits until fourth is
    // done. The object made by fourth comes last.
    p["second"]->onStart = [&] { p["third"]->setEnabled(true); };
    p["third"]->onStart = [&] { p["first"]->setEnabled(true); };
    p["fourth"]->onStart = [&] { e.createObject("late")->addComponent<Probe>(j, "late"); };
    // On and off before the step leaves nothing to start, but the start is not used up: it happens
    // when the behaviour is enabled for good further down.
    p["blink"]->setEnabled(true);
    p["blink"]->setEnabled(false);
    j.calls.clear();
    e.step(kFrame);
    std::vector<std::string> starts;
    for (const std::string& c : j.calls)
        if (c.ends_with(".start")) starts.push_back(c);
    EXPECT_EQ(starts, (std::vector<std::string>{"second.start", "third.start", "fourth.start",
                                                "first.start", "late.start"}));
    p["blink"]->setEnabled(true);
    j.calls.clear();
    e.step(kFrame);
    EXPECT_EQ(j.count("blink.start"), 1u);
    // The behaviour made during the last frame started there, and a start does not repeat.
    EXPECT_EQ(j.count("late.start"), 0u);
}

TEST(Lifecycle, ObjectCreatedDuringAFrameStartsNextFrameAndDestroyIsDeferred) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.registerScene("s", [&](Engine& en) {
        auto* p = en.createObject("spawner")->addComponent<Probe>(j, "spawner");
        // p is a local of the builder and is captured by value, because the hook runs long after
        // the builder has returned.
        p->onUpdate = [&, p] {
            if (en.clock().frameCount != 2) return;
            auto* n = en.createObject("late");
            n->addComponent<Probe>(j, "late");
            // The probe destroys its own object in the middle of its update. This works because
            // removal is deferred, and the next line still finds the object by name.
            en.destroy(&p->gameObject());
            j.add("still-there:" + std::to_string(en.find("spawner") != nullptr));
        };
    });
    e.loadSceneNow("s");
    e.step(kFrame);
    e.step(kFrame);
    // Awake and enable happen at once; start waits for the next frame; destruction for the frame's
    // end.
    EXPECT_GE(j.at("late.enable"), 0);
    EXPECT_EQ(j.count("late.start"), 0u);
    EXPECT_EQ(j.count("late.update"), 0u);
    EXPECT_EQ(j.count("still-there:1"), 1u);
    EXPECT_LT(j.at("spawner.disable"), j.at("spawner.destroy"));
    EXPECT_EQ(e.find("spawner"), nullptr);
    e.step(kFrame);
    EXPECT_EQ(j.count("late.start"), 1u);
    EXPECT_EQ(j.count("late.update"), 1u);
    // The spawner updated in frames 1 and 2 and was removed at the end of the second.
    EXPECT_EQ(j.count("spawner.update"), 2u);
}

TEST(Lifecycle, RefsGoNullWhenTheTargetIsDestroyed) {
    Engine e;
    auto* o = e.createObject("o");
    Ref<GameObject> ref(o);
    Ref<Behaviour> comp(o->addComponent<Behaviour>());
    ASSERT_TRUE(ref);
    e.destroy(o);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    e.step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    // Its memory is freed now; whatever is made next and takes its place stays unknown to the old
    // refs, and refs to the new ones hold.
    std::vector<Ref<GameObject>> fresh;
    // Several new objects are made to raise the chance that one of them takes over the freed
    // memory. A Ref that went by address alone would then come back to life.
    for (int i = 0; i < 8; ++i) fresh.emplace_back(e.createObject("n" + std::to_string(i)));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    for (const auto& r : fresh) EXPECT_TRUE(r);
    {
        Engine other;  // objects of another engine, made and gone, leave these refs alone
        other.createObject("x");
    }
    for (const auto& r : fresh) EXPECT_TRUE(r);
    EXPECT_FALSE(ref);
}

// Object memory hands out blocks that never overlap, at and around every size-class edge and past
// the largest pooled size, also when freed blocks come back for reuse.
TEST(Lifecycle, ObjectMemoryBlocksNeverOverlap) {
    const std::size_t sizes[] = {1, 15, 16, 17, 31, 32, 33, 200, 2047, 2048, 2049, 5000};
    struct Block {
        unsigned char* p;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Block> blocks;
    unsigned char fill = 1;
    auto take = [&] {
        for (std::size_t size : sizes)
            for (int i = 0; i < 5; ++i) {
                auto* p = static_cast<unsigned char*>(object_memory::allocate(size));
                std::fill(p, p + size, fill);
                blocks.push_back({p, size, fill++});
            }
    };
    auto intact = [&] {
        for (const Block& b : blocks)
            if (std::any_of(b.p, b.p + b.size, [&](unsigned char c) { return c != b.fill; }))
                return false;
        return true;
    };
    take();
    EXPECT_TRUE(intact());
    for (std::size_t i = 0; i < blocks.size(); i += 2) object_memory::release(blocks[i].p);
    std::erase_if(blocks, [&, i = std::size_t{0}](const Block&) mutable { return i++ % 2 == 0; });
    take();
    EXPECT_TRUE(intact());
    for (const Block& b : blocks) object_memory::release(b.p);
}

// Blocks of one kind made one after another lie one after another, whatever blocks of other kinds
// of the same size are made between them, and a freed block goes back to its own kind only.
TEST(Lifecycle, ObjectMemoryKeepsAKindTogether) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer every block comes from the general allocator";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "under the address sanitizer every block comes from the general allocator";
#endif
#endif
    constexpr std::size_t kSize = 48;
    const object_memory::Kind mine = object_memory::newKind(kSize);
    const object_memory::Kind other = object_memory::newKind(kSize);
    std::vector<char*> row, between;
    for (int i = 0; i < 8; ++i) {
        row.push_back(static_cast<char*>(object_memory::allocate(kSize, mine)));
        between.push_back(static_cast<char*>(object_memory::allocate(kSize, other)));
        between.push_back(static_cast<char*>(object_memory::allocate(kSize)));
    }
    for (std::size_t i = 1; i < row.size(); ++i)
        EXPECT_EQ(row[i] - row[i - 1], std::ptrdiff_t{kSize});
    object_memory::release(row[3]);
    char* others = static_cast<char*>(object_memory::allocate(kSize, other));
    char* again = static_cast<char*>(object_memory::allocate(kSize, mine));
    EXPECT_NE(others, row[3]);
    EXPECT_EQ(again, row[3]);
    between.push_back(others);
    for (char* p : row) object_memory::release(p);
    for (char* p : between) object_memory::release(p);
}

// A behaviour with a counting routine, used to check the routine rules.
class Ticker : public Behaviour {
  public:
    int ticks = 0, frames = 0;
    // The routine has no end of its own; it runs until it is stopped or its owner goes. The count
    // rises after a wait is over, so a routine stopped during a wait does not count it.
    Routine countSeconds() {
        for (;;) {
            co_await WaitSeconds{1.f};
            ++ticks;
        }
    }
    Routine countFrames() {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    }
    void awake() override {
        // Scheduled calls go by name, so the method has to be registered before invoke or
        // invokeRepeating can reach it.
        defineMethod("tick", [this] { ++called; });
    }
    int called = 0;
};

// Keeps a ref to the sibling made before it and counts it alive when its own destroy hook runs.
class SiblingWatch : public Behaviour {
  public:
    Ref<GameObject> before;
    // Points to a counter in the test, which has to be set before the object is destroyed and must
    // outlive it.
    int* seenAlive = nullptr;
    void onDestroy() override {
        if (before) ++*seenAlive;
    }
};

// Many children going with their parent, as a level's do when it is unloaded: each one's hook sees
// the siblings destroyed before it as gone, and nothing they left behind runs again.
TEST(Lifecycle, ChildrenGoingTogetherLeaveNoRoutineCallOrRefBehind) {
    // The lambdas capture nothing, so they fit in plain function pointers.
    const struct {
        const char* name;
        void (*remove)(Engine&);
    } ways[] = {
        {"scene unload", [](Engine& e) { e.loadSceneNow("empty"); }},
        {"destroyed parent",
         [](Engine& e) {
             // destroy only marks the parent, so a step is needed to carry it out; loadSceneNow
             // unloads at once.
             e.destroy(e.find("root"));
             e.step(kFrame);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Engine e;
        int seenAlive = 0;
        std::vector<Ref<Ticker>> tickers;
        e.registerScene("level", [&](Engine& en) {
            GameObject* root = en.createObject("root");
            GameObject* before = nullptr;
            for (int i = 0; i < 50; ++i) {
                GameObject* c = en.createObject("c" + std::to_string(i), root);
                auto* w = c->addComponent<SiblingWatch>();
                // Each child watches the one made before it, which gives a chain of 49 links; the
                // first child has nothing to watch.
                w->before = before;
                w->seenAlive = &seenAlive;
                tickers.emplace_back(c->addComponent<Ticker>());
                before = c;
            }
        });
        e.registerScene("empty", [](Engine&) {});
        e.loadSceneNow("level");
        for (auto& t : tickers) {
            t->startRoutine("frames", t->countFrames());
            // With a delay of 0 the first call comes in the very next step, so the check after it
            // shows that the calls were really running before the removal.
            t->invokeRepeating("tick", 0.f, 0.01f);
        }
        e.step(kFrame);
        ASSERT_GT(tickers[0]->called, 0);
        way.remove(e);
        // The count stays 0 only if children are destroyed in creation order and a Ref turns null
        // before the next sibling's hook runs.
        EXPECT_EQ(seenAlive, 0) << "a destroy hook saw a sibling destroyed before it";
        for (auto& t : tickers) EXPECT_FALSE(t);
        // The empty scene adds nothing, so any object still counted would be a leftover of the
        // level.
        EXPECT_EQ(e.objectCount(), 0u);
        e.step(kFrame);  // routines and calls of the gone must not run (sanitizer runs see it)
    }
}

struct RoutineCase {
    const char* name;
    std::function<void(Ticker&)> act;
    // True if the routine is expected to go on counting after act. Disabling the behaviour is such
    // a case, deactivating its object or a parent is not.
    bool keepsRunning;
};

TEST(Routines, StopRules) {
    const std::vector<RoutineCase> cases = {
        {"disable the behaviour", [](Ticker& t) { t.setEnabled(false); }, true},
        {"deactivate the object", [](Ticker& t) { t.gameObject().setActive(false); }, false},
        {"deactivate the parent",
         [](Ticker& t) { t.transform().parent()->gameObject().setActive(false); }, false},
        {"destroy the behaviour", [](Ticker& t) { t.engine().destroy(&t); }, false},
        {"stop by name", [](Ticker& t) { t.stopRoutine("count"); }, false},
        {"stop another name", [](Ticker& t) { t.stopRoutine("other"); }, true},
        {"stop all", [](Ticker& t) { t.stopAllRoutines(); }, false},
    };
    for (const auto& c : cases) {
        Engine e;
        auto* parent = e.createObject("parent");
        auto* t = e.createObject("t", parent)->addComponent<Ticker>();
        t->startRoutine("count", t->countSeconds());
        // 61 frames pass the one-second mark by one frame and stay far from the second tick, so
        // act meets the routine in the middle of a wait.
        for (int i = 0; i < 61; ++i) e.step(kFrame);
        ASSERT_EQ(t->ticks, 1) << c.name;
        c.act(*t);
        // Destruction is deferred, so t can still be used here even when act destroyed it. After
        // the steps below only the Ref can tell whether it is there.
        Ref<Ticker> alive(t);
        for (int i = 0; i < 120; ++i) e.step(kFrame);
        // An object that is gone must belong to a case that stops the routine. The loop moves on,
        // since t may not be used any more.
        if (!alive) {
            EXPECT_FALSE(c.keepsRunning) << c.name;
            continue;
        }
        // 181 frames are a little over three seconds, so an undisturbed routine has ticked three
        // times and a stopped one stays at the single tick it had.
        EXPECT_EQ(t->ticks, c.keepsRunning ? 3 : 1) << c.name;
        EXPECT_EQ(t->isRoutineRunning("count"), c.keepsRunning) << c.name;
    }
}

TEST(Routines, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    Engine e;
    auto* t = e.createObject("sleepy")->addComponent<Ticker>();
    t->gameObject().setActive(false);
    clearLog();
    t->startRoutine("count", t->countSeconds());
    EXPECT_FALSE(t->isRoutineRunning("count"));
    ASSERT_FALSE(logLines().empty());
    EXPECT_NE(logLines().back().find("inactive"), std::string::npos);
}

TEST(Routines, WaitSecondsCountsFromTheFrameItWasAwaitedIn) {
    Engine e;
    auto* t = e.createObject("t")->addComponent<Ticker>();
    // One frame runs first, so the wait begins at a time other than zero and has to be measured
    // from there.
    e.step(kFrame);
    t->startRoutine("count", t->countSeconds());
    for (int i = 0; i < 59; ++i) e.step(kFrame);
    EXPECT_EQ(t->ticks, 0);
    e.step(kFrame);
    EXPECT_EQ(t->ticks, 1) << "exactly 60 frames of 1/60 s make one second";
}

TEST(Clock, TimeScaleZeroHoldsTimedWaitsAndScheduledCallsButNotFrameWaits) {
    Engine e;
    auto* t = e.createObject("t")->addComponent<Ticker>();
    t->startRoutine("count", t->countSeconds());
    t->startRoutine("frames", t->countFrames());
    t->invokeRepeating("tick", 0.5f, 0.5f);
    // The single call and the repeating one use the same name and are kept side by side; neither
    // replaces the other.
    t->invoke("tick", 0.25f);
    e.setTimeScale(0.f);
    for (int i = 0; i < 300; ++i) e.step(kFrame);
    EXPECT_EQ(t->ticks, 0);
    EXPECT_EQ(t->called, 0);
    // Waiting for the next frame does not depend on time, so the 300 frames count even though the
    // scaled clock stands still.
    EXPECT_EQ(t->frames, 300);
    EXPECT_DOUBLE_EQ(e.clock().time, 0.0);
    EXPECT_GT(e.clock().unscaledTime, 4.9);
    e.setTimeScale(1.f);
    // Scaled time is still zero at this point, so the waits begun before the pause have their full
    // length ahead of them and one second brings the first tick.
    for (int i = 0; i < 60; ++i) e.step(kFrame);
    EXPECT_EQ(t->ticks, 1);
    EXPECT_EQ(t->called, 3);  // the single call at 0.25 and the repeating one at 0.5 and 1.0
}

TEST(Scheduled, KeepRunningWhileDisabledOrInactiveAndEndOnDestroy) {
    Engine e;
    auto* t = e.createObject("t")->addComponent<Ticker>();
    t->invokeRepeating("tick", 0.f, 0.25f);
    // The behaviour and its object are both switched off. Scheduled calls ignore this, unlike
    // routines, which end when the object is deactivated.
    t->setEnabled(false);
    t->gameObject().setActive(false);
    for (int i = 0; i < 60; ++i) e.step(kFrame);
    EXPECT_EQ(t->called, 5);  // at 0, 0.25, 0.5, 0.75 and 1.0 s
    EXPECT_TRUE(t->isInvoking("tick"));
    t->cancelInvoke("tick");
    // Without a name the question covers any pending call of this behaviour.
    EXPECT_FALSE(t->isInvoking());
    // This call is still pending when the object is destroyed. It would fall due after 30 of the
    // 60 frames below, well after the object has gone.
    t->invoke("tick", 0.5f);
    e.destroy(&t->gameObject());
    Ref<Ticker> ref(t);
    for (int i = 0; i < 60; ++i) e.step(kFrame);
    EXPECT_FALSE(ref);  // and nothing called a destroyed behaviour (sanitizers would tell)
}

TEST(Scenes, LoadTakesEffectAtTheEndOfTheFrameAndKeepsKeepAliveObjects) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.registerScene("one", [&](Engine& en) {
        en.createObject("one-thing")->addComponent<Probe>(j, "one");
        auto* keeper = en.createObject("keeper");
        keeper->addComponent<Probe>(j, "keeper");
        en.dontDestroyOnLoad(keeper);
        en.createObject("kept-child", keeper);
    });
    e.registerScene("two", [&](Engine& en) { en.createObject("two-thing"); });
    e.loadSceneNow("one");
    e.step(kFrame);
    auto* asker = e.find("one-thing")->getComponent<Probe>();
    asker->onUpdate = [&] {
        e.loadScene("two");
        j.add(std::string("scene-during-frame:") + e.activeSceneName());
    };
    for (int i = 0; i < 3; ++i) e.step(kFrame);
    EXPECT_EQ(j.count("scene-during-frame:one"), 1u);
    EXPECT_EQ(e.activeSceneName(), "two");
    EXPECT_EQ(e.find("one-thing"), nullptr);
    EXPECT_NE(e.find("two-thing"), nullptr);
    EXPECT_NE(e.find("keeper/kept-child"), nullptr);
    EXPECT_EQ(j.count("one.destroy"), 1u);
    EXPECT_EQ(j.count("keeper.destroy"), 0u);
    EXPECT_LT(e.clock().timeSinceLevelLoad, 2.5 * kFrame);

    clearLog();
    e.loadScene("nowhere");
    e.step(kFrame);
    EXPECT_EQ(e.activeSceneName(), "two");
    ASSERT_FALSE(logLines().empty());
    EXPECT_NE(logLines().back().find("nowhere"), std::string::npos);
}

TEST(Finding, ActiveOnlyExceptChildPathsUnderATransform) {
    Engine e;
    auto* root = e.createObject("root");
    auto* panel = e.createObject("panel", root);
    auto* btn = e.createObject("btn", panel);
    btn->setTag("Player");
    auto* twin = e.createObject("btn");  // a second object of the same name, created later
    panel->setActive(false);

    EXPECT_EQ(e.find("btn"), twin) << "the inactive one is skipped";
    EXPECT_EQ(e.find("root/panel/btn"), nullptr);
    // A path looked up from a transform also reaches inactive children. This is how code can find
    // a closed panel's button, which engine.find does not return.
    EXPECT_EQ(root->transform().find("panel/btn"), &btn->transform());
    EXPECT_EQ(root->transform().find("panel/none"), nullptr);
    EXPECT_EQ(e.findWithTag("Player"), nullptr);
    panel->setActive(true);
    EXPECT_EQ(e.find("root/panel/btn"), btn);
    EXPECT_EQ(e.find("btn"), btn) << "first in creation order";
    EXPECT_EQ(e.findWithTag("Player"), btn);
    EXPECT_EQ(e.findGameObjectsWithTag("Player").size(), 1u);
}

// Finding by tag keeps creation order through retagging and destruction, whatever order the tags
// were given in, and "Untagged" is still found.
TEST(Finding, ByTagInCreationOrderThroughRetagsAndDestruction) {
    Engine e;
    auto* a = e.createObject("a");
    auto* b = e.createObject("b");
    auto* c = e.createObject("c");
    c->setTag("police");
    a->setTag("police");  // tagged later, created first
    b->setTag("police");
    EXPECT_EQ(e.findGameObjectsWithTag("police"), (std::vector<GameObject*>{a, b, c}));
    EXPECT_EQ(e.findWithTag("police"), a);
    a->setTag("Player");
    EXPECT_EQ(e.findWithTag("police"), b);
    EXPECT_EQ(e.findWithTag("Player"), a);
    b->setTag(kUntagged);
    EXPECT_EQ(e.findGameObjectsWithTag("police"), (std::vector<GameObject*>{c}));
    EXPECT_EQ(e.findWithTag(kUntagged), b);
    e.destroy(c);
    e.step(1.f / 60.f);
    EXPECT_EQ(e.findWithTag("police"), nullptr);
    auto* d = e.createObject("d");
    d->setTag("police");
    EXPECT_EQ(e.findWithTag("police"), d);
}

TEST(Resources, PrefabsAreBuiltFreshAtTheGivenPlaceAndUnknownPathsLog) {
    Journal j;  // outlives the engine, whose teardown still reports
    Engine e;
    e.registerPrefab("thing", [&](Engine& en) {
        auto* o = en.createObject("thing");
        o->addComponent<Probe>(j, "thing");
        return o;
    });
    auto* a = e.instantiate("thing", {1, 0, 2});
    auto* b = e.instantiate("thing", {3, 0, 4});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->transform().position(), Vec3(3, 0, 4));
    EXPECT_EQ(j.count("thing.awake"), 2u);
    clearLog();
    EXPECT_EQ(e.instantiate("Mode9/none"), nullptr);
    ASSERT_FALSE(logLines().empty());
    EXPECT_NE(logLines().back().find("Mode9/none"), std::string::npos);
}

TEST(Transforms, EulerYawIsReportedIn0To360AndForwardFollowsYaw) {
    Engine e;
    auto& t = e.createObject("t")->transform();
    const struct {
        float yaw;
        float reported;
        Vec3 forward;
    } cases[] = {
        {0, 0, {0, 0, 1}}, {90, 90, {1, 0, 0}}, {-90, 270, {-1, 0, 0}}, {450, 90, {1, 0, 0}}};
    for (const auto& c : cases) {
        t.setEulerAngles({0, c.yaw, 0});
        EXPECT_NEAR(t.eulerAngles().y, c.reported, 1e-3) << c.yaw;
        EXPECT_NEAR(glm::distance(t.forward(), c.forward), 0.f, 1e-5) << c.yaw;
    }
    auto& child = e.createObject("c", &t.gameObject())->transform();
    t.setPosition({1, 0, 0});
    t.setEulerAngles({0, 90, 0});
    child.setLocalPosition({0, 0, 2});
    // The parent's yaw of 90 turns the child's local (0, 0, 2) into (2, 0, 0); adding the parent's
    // x of 1 gives 3.
    EXPECT_NEAR(glm::distance(child.position(), Vec3(3, 0, 0)), 0.f, 1e-5);
}

// World poses are cached per transform and must follow every change above them, however the reads
// and writes interleave: each step's reads are checked against the chain of local poses.
TEST(Transforms, CachedWorldPosesFollowEveryChangeAboveThem) {
    Engine e;
    GameObject* root = e.createObject("root");
    GameObject* mid = e.createObject("mid", root);
    GameObject* leaf = e.createObject("leaf", mid);
    GameObject* other = e.createObject("other");
    // Works the pose out from local values alone, without touching a cache. Each step up the chain
    // puts the ancestor's translation, rotation and scale in front of what has been gathered so
    // far.
    auto expected = [](const Transform& t) {
        glm::mat4 m(1.f);
        for (const Transform* at = &t; at; at = at->parent())
            m = glm::translate(glm::mat4(1.f), at->localPosition()) *
                glm::mat4_cast(at->localRotation()) * glm::scale(glm::mat4(1.f), at->localScale()) *
                m;
        return m;
    };
    auto check = [&](const std::string& step) {
        // Reading all four poses also fills their caches, so the changes made after a check have
        // to make them invalid again.
        for (GameObject* g : {root, mid, leaf, other}) {
            const Transform& t = g->transform();
            const glm::mat4 want = expected(t);
            EXPECT_NEAR(glm::distance(t.position(), Vec3(want[3])), 0.f, 1e-4f)
                << step << ": " << g->name();
            EXPECT_NEAR(glm::distance(t.transformPoint({1, 2, 3}), Vec3(want * Vec4(1, 2, 3, 1))),
                        0.f, 1e-4f)
                << step << ": " << g->name();
            // The third column is the local z axis in world space. It is normalised because the
            // scale of the middle object makes it longer than 1.
            EXPECT_NEAR(glm::distance(t.forward(), glm::normalize(Vec3(want[2]))), 0.f, 1e-4f)
                << step << ": " << g->name();
        }
    };
    mid->transform().setLocalPosition({0, 0, 2});
    leaf->transform().setLocalPosition({1, 0, 0});
    // The scale differs between the axes and applies to what lies below: the leaf's local x of 1
    // becomes 2, so it begins at (2, 0, 2).
    mid->transform().setLocalScale({2, 1, 2});
    check("built");
    // Moved twice with nothing below read in between, then read only at the bottom.
    root->transform().setPosition({5, 0, 0});
    root->transform().setEulerAngles({0, 90, 0});
    EXPECT_NEAR(glm::distance(leaf->transform().position(), Vec3(expected(leaf->transform())[3])),
                0.f, 1e-4f);
    // The leaf was read just before, so its cached pose is full, and this move two levels above
    // must still reach it.
    root->transform().translate({0, 0, 1}, Space::World);
    check("root moved, leaf read in between");
    // The middle turns while only its rotation was read; then a world placement of the leaf.
    mid->transform().setLocalEulerAngles({0, 30, 0});
    (void)mid->transform().rotation();
    // Placing the leaf in world space goes through the inverse of its parent's pose. If that were
    // still the pose from before the turn, the leaf would land somewhere else.
    leaf->transform().setPosition({7, 0, -3});
    EXPECT_NEAR(glm::distance(leaf->transform().position(), Vec3(7, 0, -3)), 0.f, 1e-4f);
    root->transform().setEulerAngles({0, 45, 0});
    check("middle turned, leaf placed, root turned");
    // The root has turned since the last placement, so the leaf's new local position has to be
    // worked out from the changed chain.
    leaf->transform().setPosition({2, 0, 2});  // placed again under the moved chain
    EXPECT_NEAR(glm::distance(leaf->transform().position(), Vec3(2, 0, 2)), 0.f, 1e-4f);
    // Moved under another parent, then that parent moves.
    mid->transform().setParent(&other->transform());
    // Only the new parent moves here, so the middle and the leaf must take their changes from it
    // and no longer from the root.
    other->transform().setPosition({-4, 0, 1});
    check("middle re-parented, new parent moved");
    // A transform's own position is the origin of its local space, so taking it back through the
    // inverse must give zero.
    EXPECT_NEAR(glm::distance(leaf->transform().inverseTransformPoint(leaf->transform().position()),
                              Vec3(0.f)),
                0.f, 1e-4f);
}

}  // namespace
}  // namespace qb
