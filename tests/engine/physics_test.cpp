// Planar physics: contacts and triggers, exits when colliders go away, ray casts, and scripted
// moves against walls, all through a real engine stepping real Box2D bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace qb {
namespace {

// One frame of this length gives one physics step at time scale 1, as the "OneFrame" case of
// Stepping checks, so a frame count below can also be read as a step count.
constexpr float kFrame = 1.f / 60.f;

// Every contact callback as "<self>.<kind>(<other>)", in the order they came.
struct Journal {
    std::vector<std::string> lines;
    // Compares whole lines, so the acting side matters: "a.trigger_enter(b)" and
    // "b.trigger_enter(a)" are counted apart.
    int count(const std::string& s) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), s));
    }
    // Gives the first match, or -1 when the line never came. A missing line would thus compare as
    // earlier than a real one, which is why the ordering checks stand beside a check that the line
    // came once.
    int index(const std::string& s) const {
        auto it = std::find(lines.begin(), lines.end(), s);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    // Matches inside the line, so a kind such as "trigger" covers enters and exits alike, and an
    // object's name is found whether it was the caller or the other side.
    int countContaining(const std::string& part) const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

// Writes each callback it gets to the shared journal, so a test can look at order and number after
// the frames have run. It is added to both sides of a contact, because the two sides are told
// separately.
class ContactProbe : public Behaviour {
  public:
    explicit ContactProbe(Journal& j) : j_(j) {}
    std::function<void(Collider&)> onEnter;  // a reaction, as game scripts have

    void onTriggerEnter(Collider& o) override {
        // The line is written before the reaction runs. The reaction may disable or destroy either
        // object, and the names have to be read while both can still be asked.
        note("trigger_enter", o);
        if (onEnter) onEnter(o);
    }
    void onTriggerExit(Collider& o) override { note("trigger_exit", o); }
    void onCollisionEnter(Collider& o) override {
        note("collision_enter", o);
        if (onEnter) onEnter(o);
    }
    void onCollisionStay(Collider& o) override { note("collision_stay", o); }
    void onCollisionExit(Collider& o) override { note("collision_exit", o); }

  private:
    // Builds the line from object names alone, so objects in one test need different names for
    // their counts to mean anything.
    void note(const char* kind, Collider& o) {
        j_.lines.push_back(gameObject().name() + "." + kind + "(" + o.gameObject().name() + ")");
    }
    // Held by reference: the journal has to live longer than the probes that write to it.
    Journal& j_;
};

// Moves its object at a fixed world velocity every frame, as the game's movement scripts do.
class Walker : public Behaviour {
  public:
    explicit Walker(Vec3 v) : velocity(v) {}
    Vec3 velocity;
    void update() override {
        // Moves the transform, not the body, so physics has to take the move up in a later step.
        // At kFrame a velocity of 3 gives 3 / 60 = 0.05 units per frame. World space keeps the
        // direction fixed even on a turned object.
        transform().translate(velocity * engine().clock().deltaTime, Space::World);
    }
};

// Gives each test its own engine and journal. box() and ball() differ in the collider they add and
// both go through make(), so what they build has a probe.
class PhysicsTest : public ::testing::Test {
  protected:
    // A probed object with one collider, built the way prefabs are (values set before it wakes).
    GameObject* make(const std::string& name, Vec3 pos, std::function<void(GameObject&)> shape,
                     std::optional<BodyType> body = {}, float yaw = 0.f,
                     GameObject* parent = nullptr) {
        // Lives until the method returns, so the collider, the body type and the probe are all in
        // place when the build ends.
        Engine::BuildScope scope(engine);
        GameObject* o = engine.createObject(name, parent);
        // The position is in world space even under a parent. A mover put at -2 below a carrier at
        // -3 starts at -2, one unit ahead of the carrier, and ends at 2.5 after 4.5 units.
        o->transform().setPosition(pos);
        o->transform().setEulerAngles({0.f, yaw, 0.f});
        shape(*o);
        // Without a body type no Rigidbody is added, and the collider acts as static geometry. The
        // type is set inside the build scope, so the body does not first wake as another type.
        if (body) o->addComponent<Rigidbody>()->type = *body;
        o->addComponent<ContactProbe>(journal);
        return o;
    }
    GameObject* box(const std::string& name, Vec3 pos, Vec3 size, std::optional<BodyType> body = {},
                    bool trigger = false, float yaw = 0.f, GameObject* parent = nullptr) {
        // The lambda holds size and trigger by reference. That works because make() calls it
        // before returning and does not keep it.
        return make(
            name, pos,
            [&](GameObject& o) {
                auto* c = o.addComponent<BoxCollider>();
                c->size = size;
                c->isTrigger = trigger;
            },
            body, yaw, parent);
    }
    GameObject* ball(const std::string& name, Vec3 pos, float radius,
                     std::optional<BodyType> body = {}, bool trigger = false,
                     GameObject* parent = nullptr) {
        // A circle looks the same at any yaw, so none is offered and zero is passed on.
        return make(
            name, pos,
            [&](GameObject& o) {
                auto* c = o.addComponent<CircleCollider>();
                c->radius = radius;
                c->isTrigger = trigger;
            },
            body, 0.f, parent);
    }
    // Takes n separate frames, so scripts such as Walker run n times. A single step of n * dt
    // would run them once and could meet the cap on physics steps per frame.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
    static float x(GameObject* o) { return o->transform().position().x; }
    static float z(GameObject* o) { return o->transform().position().z; }

    // Members are destroyed in reverse order of declaration, so the engine goes first, with the
    // probes it owns, while the journal they refer to still exists.
    Journal journal;  // outlives the engine
    Engine engine;
};

// ---- solid contacts

TEST_F(PhysicsTest, SolidContactEntersStaysWhilePressedAndExitsWhenItLeaves) {
    // The wall's near face is at 1.9, so the ball's centre stops at 1.65. At 0.05 per frame that
    // takes 33 of the 90 frames and leaves about 57 of pressing, well above the 40 stays asked
    // for.
    box("wall", {2.f, 0.f, 0.f}, {0.2f, 1.f, 4.f});
    GameObject* burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    auto* walk = burglar->addComponent<Walker>(Vec3(3.f, 0.f, 0.f));

    frames(90);  // reaches the wall after about half a second, then keeps pushing
    // An ASSERT, since the stay and exit checks below mean nothing without the one enter.
    ASSERT_EQ(journal.count("burglar.collision_enter(wall)"), 1);
    EXPECT_EQ(journal.count("wall.collision_enter(burglar)"), 1);
    const int staysWhilePressed = journal.count("burglar.collision_stay(wall)");
    EXPECT_GT(staysWhilePressed, 40);
    // Both sides must get the same number of stays, so neither is skipped in a step.
    EXPECT_EQ(journal.count("wall.collision_stay(burglar)"), staysWhilePressed);
    EXPECT_LT(journal.index("burglar.collision_enter(wall)"),
              journal.index("burglar.collision_stay(wall)"));
    EXPECT_EQ(journal.count("burglar.collision_exit(wall)"), 0);

    // Turning round moves the ball up to 1.5 units away in 30 frames, far more than it needs to
    // break the contact.
    walk->velocity = Vec3(-3.f, 0.f, 0.f);
    frames(30);
    EXPECT_EQ(journal.count("burglar.collision_exit(wall)"), 1);
    EXPECT_EQ(journal.count("wall.collision_exit(burglar)"), 1);
    const int exitAt = journal.index("burglar.collision_exit(wall)");
    // Runs from the exit line to the end, so a stay from either side after the contact ended is
    // caught. Stays before the exit are expected and not looked at.
    for (int i = exitAt; i < static_cast<int>(journal.lines.size()); ++i)
        EXPECT_EQ(journal.lines[i].find("stay"), std::string::npos) << journal.lines[i];
    // Two solid colliders must not raise trigger callbacks as well.
    EXPECT_EQ(journal.countContaining("trigger"), 0);
}

// ---- triggers

enum class Mover { Dynamic, Kinematic, Static, ChildOfKinematic };

// One pairing of body types, with exactly one side of each listed pair being a trigger. The
// expected callbacks are the same throughout, so the struct carries no expected result.
struct TriggerCase {
    const char* name;
    Mover mover;  // a ball that a script moves from x = -2 across the block at 3 units/s
    bool moverTrigger;
    std::optional<BodyType> block;  // the 1 x 1 box at the origin; empty: static
    bool blockTrigger;
};
// GoogleTest finds this overload by argument lookup and prints the name in failure messages in
// place of the struct's raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPairs, EnterAndExitOnceOnBothSidesAndNothingIsStopped) {
    const TriggerCase& c = GetParam();
    GameObject* block = box("block", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, c.block, c.blockTrigger);
    GameObject* mover = nullptr;
    // Differs from mover in the child case alone, where the script moves the parent while the
    // child is what meets the block.
    GameObject* driven = nullptr;  // what the script moves
    switch (c.mover) {
        case Mover::Dynamic:
            mover = driven =
                ball("mover", {-2.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic, c.moverTrigger);
            break;
        case Mover::Kinematic:
            mover = driven =
                ball("mover", {-2.f, 0.f, 0.f}, 0.25f, BodyType::Kinematic, c.moverTrigger);
            break;
        case Mover::Static:
            mover = driven = ball("mover", {-2.f, 0.f, 0.f}, 0.25f, std::nullopt, c.moverTrigger);
            break;
        case Mover::ChildOfKinematic: {
            // Spans both objects: the carrier's body type and the child's collider are set before
            // it ends, and make() opens its own scope inside it.
            Engine::BuildScope scope(engine);
            driven = engine.createObject("carrier");
            driven->transform().setPosition({-3.f, 0.f, 0.f});
            driven->addComponent<Rigidbody>()->type = BodyType::Kinematic;
            // The child gets a collider but no Rigidbody, so it moves through its parent. The
            // callbacks must still name "mover", the object with the collider, and not "carrier".
            mover = ball("mover", {-2.f, 0.f, 0.f}, 0.25f, std::nullopt, c.moverTrigger, driven);
            break;
        }
    }
    driven->addComponent<Walker>(Vec3(3.f, 0.f, 0.f));

    frames(90);  // 4.5 units: in, through and out
    // -2 + 90 * 0.05 = 2.5. The tight tolerance would show even a brief hold-up, since a Walker
    // does not catch up on lost ground.
    EXPECT_NEAR(x(mover), 2.5f, 1e-3f) << "the mover was held up";
    EXPECT_NEAR(x(block), 0.f, 1e-3f) << "a trigger pushed the block";
    for (const char* line : {"mover.trigger_enter(block)", "mover.trigger_exit(block)",
                             "block.trigger_enter(mover)", "block.trigger_exit(mover)"})
        EXPECT_EQ(journal.count(line), 1) << line;
    EXPECT_LT(journal.index("mover.trigger_enter(block)"),
              journal.index("mover.trigger_exit(block)"));
    // If either side is a trigger the pair must count as a trigger pair on both sides, also for
    // the side that is solid.
    EXPECT_EQ(journal.countContaining("collision"), 0);
}

// The last argument turns each case's name into the test name suffix. GoogleTest needs these to be
// unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairs,
    ::testing::Values(
        TriggerCase{"DynamicThroughStaticTrigger", Mover::Dynamic, false, std::nullopt, true},
        TriggerCase{"DynamicThroughKinematicTrigger", Mover::Dynamic, false, BodyType::Kinematic,
                    true},
        TriggerCase{"DynamicTriggerThroughStaticBlock", Mover::Dynamic, true, std::nullopt, false},
        TriggerCase{"DynamicThroughDynamicTrigger", Mover::Dynamic, false, BodyType::Dynamic, true},
        TriggerCase{"KinematicTriggerOverRestingDynamic", Mover::Kinematic, true, BodyType::Dynamic,
                    false},
        TriggerCase{"KinematicSolidThroughDynamicTrigger", Mover::Kinematic, false,
                    BodyType::Dynamic, true},
        TriggerCase{"StaticTriggerMovedOverRestingDynamic", Mover::Static, true, BodyType::Dynamic,
                    false},
        TriggerCase{"ChildTriggerOfMovingParent", Mover::ChildOfKinematic, true, BodyType::Dynamic,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The distance between the centres is 2. At radius 0.5 the reach is 0.5 + 0.25 = 0.75, so nothing
// touches at first. Neither object moves; the contact must begin and end through changes of size
// alone.
TEST_F(PhysicsTest, AGrowingTriggerReachesABodyWhenItsRadiusGrows) {
    GameObject* ring = ball("ring", {0.f, 0.f, 0.f}, 0.5f, std::nullopt, true);
    ball("burglar", {2.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    frames(5);
    EXPECT_EQ(journal.count("burglar.trigger_enter(ring)"), 0);
    // The reach becomes 2 + 0.25 = 2.25, which is more than the distance of 2.
    ring->getComponent<CircleCollider>()->radius = 2.f;
    frames(2);
    EXPECT_EQ(journal.count("burglar.trigger_enter(ring)"), 1);
    // The collider's radius stays 2 and the scale brings it down: 2 * 0.25 = 0.5, so the reach is
    // 0.75 again. The exit shows that a change of scale is taken up like a change of radius.
    ring->transform().setLocalScale(Vec3(0.25f));  // back to a 0.5 radius
    frames(2);
    EXPECT_EQ(journal.count("burglar.trigger_exit(ring)"), 1);
}

// A kinematic body of triggers only (an officer) stays out of Box2D's broad phase while no dynamic
// body is near. Its contacts must still come in the same step as those of a static trigger in the
// same place, which is always in: the burglar walking in fast from afar, the burglar placed onto
// it, and the officer placed onto the burglar.
enum class Meeting { WalkInFast, BurglarPlaced, OfficerPlaced };
struct MeetingCase {
    const char* name;
    Meeting how;
};
void PrintTo(const MeetingCase& c, std::ostream* os) {
    *os << c.name;
}
class FarTriggers : public PhysicsTest, public ::testing::WithParamInterface<MeetingCase> {};

// The twin has the officer's place, radius and trigger flag but no Rigidbody, so it serves as the
// yardstick. What is tested is that both report in the same frame, whichever frame that is.
TEST_P(FarTriggers, MeetInTheSameStepAsAStaticTriggerInTheirPlace) {
    GameObject* officer = ball("officer", {20.f, 0.f, 0.f}, 0.35f, BodyType::Kinematic, true);
    GameObject* twin = ball("twin", {20.f, 0.f, 0.f}, 0.35f, std::nullopt, true);
    GameObject* burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    // Idle frames with the burglar 20 units away, so that the officer is out of the broad phase
    // when the meeting starts.
    frames(5);
    const Meeting how = GetParam().how;
    // 24 units a second is 0.4 per frame. The reach is 0.35 + 0.25 = 0.6, so the overlap is 1.2
    // long and lasts about three steps. An officer taken back in a little late would miss part of
    // it.
    if (how == Meeting::WalkInFast) burglar->addComponent<Walker>(Vec3(24.f, 0.f, 0.f));
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 10 && how == Meeting::BurglarPlaced)
            burglar->transform().setPosition({20.2f, 0.f, 0.f});
        // The twin has to be moved along with the officer, or it would no longer show what a
        // static trigger in that place reports.
        if (frame == 10 && how == Meeting::OfficerPlaced) {
            officer->transform().setPosition({0.1f, 0.f, 0.f});
            twin->transform().setPosition({0.1f, 0.f, 0.f});
        }
        frames(1);
        // Compared after each frame rather than at the end, because totals would agree again once
        // a late enter had arrived. The frame number in the message tells when the two parted.
        EXPECT_EQ(journal.count("burglar.trigger_enter(officer)"),
                  journal.count("burglar.trigger_enter(twin)"))
            << "frame " << frame;
        EXPECT_EQ(journal.count("burglar.trigger_exit(officer)"),
                  journal.count("burglar.trigger_exit(twin)"))
            << "frame " << frame;
    }
    // The comparisons above would also hold if neither trigger ever reported, so one real enter is
    // asked for.
    EXPECT_EQ(journal.count("officer.trigger_enter(burglar)"), 1);
    // In the two placed cases the burglar stays inside the trigger to the end, so no exit is due
    // there.
    if (how == Meeting::WalkInFast) {
        EXPECT_EQ(journal.count("officer.trigger_exit(burglar)"), 1);
    }
}

// The burglar would cover 6 * 4 = 24 units in 240 frames, past the officer at 20. Contact comes
// with its centre at 20 - 0.35 - 0.25 = 19.4, after about 194 frames.
TEST_F(PhysicsTest, AFarOfficerMadeSolidStopsTheBurglar) {
    GameObject* officer = ball("officer", {20.f, 0.f, 0.f}, 0.35f, BodyType::Kinematic, true);
    GameObject* burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    frames(5);  // out of the broad phase by now
    // The change is made while the officer is far from any dynamic body, so the rule for bodies of
    // triggers must be judged anew and not kept from the earlier frames.
    officer->getComponent<CircleCollider>()->isTrigger = false;
    burglar->addComponent<Walker>(Vec3(6.f, 0.f, 0.f));
    frames(240);
    EXPECT_EQ(journal.count("burglar.collision_enter(officer)"), 1);
    // The limit is the officer's near edge at 19.65, which the burglar's centre at about 19.4
    // stays clear of.
    EXPECT_LT(x(burglar), 20.f - 0.35f) << "walked through the officer";
}

INSTANTIATE_TEST_SUITE_P(Physics, FarTriggers,
                         ::testing::Values(MeetingCase{"WalkInFast", Meeting::WalkInFast},
                                           MeetingCase{"BurglarPlaced", Meeting::BurglarPlaced},
                                           MeetingCase{"OfficerPlaced", Meeting::OfficerPlaced}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- exits when a collider goes away

enum class Act {
    // The object and its probe stay active, so the listed cases expect the switched-off side to
    // hear its own exit.
    DisableCollider,
    DeactivateObject,
    // The object itself is not touched. It goes inactive through its site, which must end the
    // contact in the same way.
    DeactivateParent,
    DestroyObject,
    // The object and its probe stay, but the listed case expects no exit on this side, unlike a
    // disabled collider.
    DestroyCollider
};

// One way of ending a contact that is under way. Solid and trigger contacts share the test body,
// since their callbacks differ in the word "collision" or "trigger" alone.
struct ExitCase {
    const char* name;
    bool solid;   // the burglar presses on a wall; else it rests inside a trigger zone
    bool onZone;  // the zone (or wall) is switched off; else the burglar
    Act act;
    bool selfHears;  // the side switched off gets its own exit too
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitsWhenSwitchedOff : public PhysicsTest, public ::testing::WithParamInterface<ExitCase> {};

// Brings about a contact, stops the physics clock, takes one collider away and then counts the
// exits on each side. Last it lets time run again to see that nothing more arrives.
TEST_P(ExitsWhenSwitchedOff, TheExitArrivesOnceEvenInAFrameWithoutSteps) {
    const ExitCase& c = GetParam();
    GameObject* zoneSite = engine.createObject("zoneSite");
    GameObject* burglarSite = engine.createObject("burglarSite");
    GameObject* zone;
    GameObject* burglar;
    if (c.solid) {
        // The wall's face is at 0.9, so the ball touches with its centre at 0.65. From 0.5 at 0.05
        // per frame that is about three frames, well inside the ten below.
        zone = box("zone", {1.f, 0.f, 0.f}, {0.2f, 1.f, 4.f}, std::nullopt, false, 0.f, zoneSite);
        burglar = ball("burglar", {0.5f, 0.f, 0.f}, 0.25f, BodyType::Dynamic, false, burglarSite);
        // Keeps the ball pressed on the wall, so the contact still stands when the collider goes.
        burglar->addComponent<Walker>(Vec3(3.f, 0.f, 0.f));
    } else {
        zone = box("zone", {0.f, 0.f, 0.f}, {2.f, 1.f, 2.f}, std::nullopt, true, 0.f, zoneSite);
        burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic, false, burglarSite);
    }
    const std::string kind = c.solid ? "collision" : "trigger";
    frames(10);
    // No exit is due without an enter, so the rest is worth running only if the contact began.
    ASSERT_EQ(journal.count("burglar." + kind + "_enter(zone)"), 1);

    GameObject* target = c.onZone ? zone : burglar;
    GameObject* targetSite = c.onZone ? zoneSite : burglarSite;
    // The names are kept as strings because the target may be destroyed before the exits are
    // counted.
    const std::string self = c.onZone ? "zone" : "burglar";
    const std::string other = c.onZone ? "burglar" : "zone";
    // Frames go on running, but an exit can no longer come out of a physics step. It has to be
    // sent because the collider went away.
    engine.setTimeScale(0.f);  // no physics steps from here on
    switch (c.act) {
        case Act::DisableCollider:
            // Asking for the base class finds the box of the zone and the circle of the burglar
            // alike.
            target->getComponent<Collider>()->setEnabled(false);
            break;
        case Act::DeactivateObject:
            target->setActive(false);
            break;
        case Act::DeactivateParent:
            targetSite->setActive(false);
            break;
        case Act::DestroyObject:
            engine.destroy(target);
            break;
        case Act::DestroyCollider:
            engine.destroy(target->getComponent<Collider>());
            break;
    }
    frames(2);
    // The side that stays must be told once in each case. Two frames have passed, so an exit sent
    // again per frame would show as 2.
    EXPECT_EQ(journal.count(other + "." + kind + "_exit(" + self + ")"), 1);
    EXPECT_EQ(journal.count(self + "." + kind + "_exit(" + other + ")"), c.selfHears ? 1 : 0);

    engine.setTimeScale(1.f);
    // Compares the size of the whole journal, so a late stay, a second exit or a new enter of any
    // pair would be noticed once steps run again.
    const std::size_t before = journal.lines.size();
    frames(10);
    EXPECT_EQ(journal.lines.size(), before) << "contacts went on after the collider went away";
}

// selfHears is true in the three DisableCollider cases and false in the others, where the object
// or its collider is gone or inactive.
INSTANTIATE_TEST_SUITE_P(
    Physics, ExitsWhenSwitchedOff,
    ::testing::Values(
        ExitCase{"TriggerZoneDisabled", false, true, Act::DisableCollider, true},
        ExitCase{"TriggerZoneDeactivated", false, true, Act::DeactivateObject, false},
        ExitCase{"TriggerZoneParentDeactivated", false, true, Act::DeactivateParent, false},
        ExitCase{"TriggerZoneDestroyed", false, true, Act::DestroyObject, false},
        ExitCase{"TriggerZoneColliderDestroyed", false, true, Act::DestroyCollider, false},
        ExitCase{"BurglarInTriggerDisabled", false, false, Act::DisableCollider, true},
        ExitCase{"BurglarInTriggerDestroyed", false, false, Act::DestroyObject, false},
        ExitCase{"WallDisabled", true, true, Act::DisableCollider, true},
        ExitCase{"WallDeactivated", true, true, Act::DeactivateObject, false},
        ExitCase{"WallDestroyed", true, true, Act::DestroyObject, false},
        ExitCase{"BurglarAtWallDeactivated", true, false, Act::DeactivateObject, false}),
    [](const auto& info) { return std::string(info.param.name); });

// All three balls start inside the zone, which reaches from -3 to 3, so their enters are due
// together. Each callback takes away the collider it was called for while others may still be
// waiting.
TEST_F(PhysicsTest, CallbacksMaySwitchOffTheCollidersBeingDelivered) {
    GameObject* zone = box("zone", {0.f, 0.f, 0.f}, {6.f, 1.f, 2.f}, std::nullopt, true);
    ball("a", {-2.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    ball("b", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    ball("c", {2.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    // Three ways of leaving at once: a loses its collider, b is destroyed and c is deactivated.
    // The zone has to hear an exit for each, though none of them moved.
    zone->getComponent<ContactProbe>()->onEnter = [&](Collider& other) {
        GameObject& o = other.gameObject();
        if (o.name() == "a") other.setEnabled(false);
        if (o.name() == "b") engine.destroy(&o);
        if (o.name() == "c") o.setActive(false);
    };
    frames(3);
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_EQ(journal.count(std::string("zone.trigger_enter(") + name + ")"), 1) << name;
        EXPECT_EQ(journal.count(std::string("zone.trigger_exit(") + name + ")"), 1) << name;
    }
    // a lost only its collider: it hears both ends.
    EXPECT_EQ(journal.count("a.trigger_enter(zone)"), 1);
    // The probe on a is still active, so it gets the exit too. What b and c hear themselves is
    // left unchecked.
    EXPECT_EQ(journal.count("a.trigger_exit(zone)"), 1);
    // Object a still has its Rigidbody, so the count also shows that a Rigidbody whose collider is
    // disabled keeps no body in the world.
    EXPECT_EQ(engine.physics().bodyCount(), 1);  // only the zone is left in the world
}

// Both balls start inside the zone. The first enter destroys it while the other ball's contact may
// still be waiting, yet each ball has to hear one enter and one exit from it.
TEST_F(PhysicsTest, ATriggerThatDestroysItselfOnEnterStillSendsEveryExit) {
    GameObject* zone = box("zone", {0.f, 0.f, 0.f}, {4.f, 1.f, 2.f}, std::nullopt, true);
    ball("d", {-1.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    ball("e", {1.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    // The reaction destroys the very object whose probe is running it, so the object has to
    // survive until the callback returns.
    zone->getComponent<ContactProbe>()->onEnter = [&](Collider&) { engine.destroy(zone); };
    frames(3);
    for (const char* name : {"d", "e"}) {
        EXPECT_EQ(journal.count(std::string(name) + ".trigger_enter(zone)"), 1) << name;
        EXPECT_EQ(journal.count(std::string(name) + ".trigger_exit(zone)"), 1) << name;
    }
}

// A plain test without the fixture, because it ends the engine's life itself in an inner block.
// The counter is declared outside that block, so it can still be read once the engine is gone.
TEST(PhysicsTeardown, ObjectsGoingWithTheSceneOrTheEngineCallNobodyBack) {
    int calls = 0;
    class Counter : public Behaviour {
      public:
        explicit Counter(int& n) : n_(n) {}
        void onTriggerEnter(Collider&) override { ++n_; }
        void onTriggerExit(Collider&) override { ++n_; }

      private:
        // A reference to the test's own counter, so calls from both scene loads and from the
        // engine's end add up in one place.
        int& n_;
    };
    // Runs anew at each load of "level". The burglar starts inside the zone, so each load followed
    // by one step gives two enters, one per side.
    auto build = [&](Engine& e) {
        GameObject* zone = e.createObject("zone");
        auto* box = zone->addComponent<BoxCollider>();
        box->size = {2.f, 1.f, 2.f};
        box->isTrigger = true;
        zone->addComponent<Counter>(calls);
        GameObject* burglar = e.createObject("burglar");
        burglar->addComponent<CircleCollider>()->radius = 0.25f;
        burglar->addComponent<Rigidbody>();
        burglar->addComponent<Counter>(calls);
    };
    {
        Engine e;
        e.registerScene("level", build);
        // An empty scene: loading it takes the zone and the burglar away while they still touch.
        e.registerScene("other", [](Engine&) {});
        e.loadSceneNow("level");
        e.step(kFrame);
        // The contact must really exist before the scene goes, or the silence checked next would
        // prove nothing.
        ASSERT_EQ(calls, 2);  // both enters
        e.loadSceneNow("other");
        e.step(kFrame);
        EXPECT_EQ(calls, 2) << "exits delivered while the scene was unloaded";
        e.loadSceneNow("level");
        e.step(kFrame);
        // Two more enters from freshly built objects, which also sets up a live contact for the
        // engine's end below.
        ASSERT_EQ(calls, 4);
    }
    EXPECT_EQ(calls, 4) << "exits delivered while the engine went";
}

// ---- ray casts

struct RayCase {
    const char* name;
    Vec3 origin;
    // Needs no unit length, and its y part does not count.
    Vec3 direction;
    float maxDistance;
    std::uint32_t mask;
    const char* hits;  // "" for no hit
    // Measured in the ground plane along the normalised direction, not in multiples of the
    // direction's length.
    float distance;
    Vec3 normal;
};
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class Raycasts : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
  protected:
    // A ray's z picks the walls it can meet. Boxes at x = 3 are 0.2 thick and so show a face at
    // 2.9, those at x = 6 one at 5.9.
    void SetUp() override {
        // One lane per case along +x; each lane's walls are 5 units from the next lane's.
        box("near", {3.f, 0.f, 0.f}, {0.2f, 1.f, 2.f});
        box("far", {6.f, 0.f, 0.f}, {0.2f, 1.f, 2.f});
        box("sensor", {3.f, 0.f, 5.f}, {0.2f, 1.f, 2.f}, std::nullopt, true);
        // The layer is set after the box is built but before the first step, so the step below
        // already takes it in with its final layer.
        box("ignored", {3.f, 0.f, 10.f}, {0.2f, 1.f, 2.f})->setLayer(kIgnoreRaycastLayer);
        box("behind", {6.f, 0.f, 10.f}, {0.2f, 1.f, 2.f});
        box("masked", {3.f, 0.f, 15.f}, {0.2f, 1.f, 2.f})->setLayer(8);
        box("back", {6.f, 0.f, 15.f}, {0.2f, 1.f, 2.f});
        // Long along its own x, thin along z, turned by +30 degrees of yaw.
        box("turned", {0.f, 0.f, 25.f}, {4.f, 1.f, 0.1f}, std::nullopt, false, 30.f);
        // The left side of the triangle runs along x = -0.5 in its own space, so a ray along +x
        // meets it at 3 - 0.5 = 2.5.
        make("triangle", {3.f, 0.f, 30.f}, [](GameObject& o) {
            o.addComponent<PolygonCollider>()->points = {
                {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.f}};
        });
        make("scaled", {3.f, 0.f, 35.f}, [](GameObject& o) {
            o.transform().setLocalScale({2.f, 1.f, 0.5f});  // radius 0.5 * max(2, 0.5)
            o.addComponent<CircleCollider>()->radius = 0.5f;
        });
        // Rays see what the last step left, so one step has to bring the new colliders into the
        // world.
        frames(1);
    }
};

TEST_P(Raycasts, ClosestHitWithinReach) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    const bool any = engine.physics().raycast(c.origin, c.direction, c.maxDistance, &hit, c.mask);
    // For an expected miss no field of the hit may be read, so the test ends here. The message
    // runs only on failure, when there is a hit to name.
    if (std::string(c.hits).empty()) {
        EXPECT_FALSE(any) << "hit " << hit.gameObject->name();
        return;
    }
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.gameObject->name(), c.hits);
    EXPECT_EQ(hit.collider, hit.gameObject->getComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    // Drops the height and normalises, so {5, 7, 0} becomes {1, 0, 0}. It comes after the return
    // for misses, since the case with no planar direction would divide by zero here.
    const Vec3 along = glm::normalize(Vec3(c.direction.x, 0.f, c.direction.z));
    const Vec3 expected = c.origin + along * c.distance;
    EXPECT_NEAR(hit.point.x, expected.x, 2e-3f);
    EXPECT_NEAR(hit.point.z, expected.z, 2e-3f);
    // The hit keeps the height of the ray's origin exactly, as the case starting at 1.5 shows; it
    // does not take the height of the collider.
    EXPECT_EQ(hit.point.y, c.origin.y);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
}

// A fan must find, ray by ray, exactly what single rays find.
void expectSameHit(const RaycastHit& fan, bool single, const RaycastHit& alone) {
    // A fan gives no yes or no per ray. A null collider in the ray's slot means that it hit
    // nothing.
    ASSERT_EQ(fan.collider != nullptr, single);
    if (!single) return;
    EXPECT_EQ(fan.collider, alone.collider);
    EXPECT_EQ(fan.gameObject, alone.gameObject);
    // Points, normals and distances are compared exactly, so a fan has to reach the very same
    // numbers as a single ray and not merely close ones.
    EXPECT_EQ(fan.point, alone.point);
    EXPECT_EQ(fan.normal, alone.normal);
    EXPECT_EQ(fan.distance, alone.distance);
}

// Runs over the same cases as the single rays. The zero direction must count as a miss without
// shifting the results of the ray after it.
TEST_P(Raycasts, AFanFindsWhatEachOfItsRaysFindsAlone) {
    const RayCase& c = GetParam();
    // The case's ray among others: turned ones, the reverse, and one that is no ray at all.
    const Vec3 dirs[] = {c.direction, -c.direction, glm::angleAxis(0.3f, kUp) * c.direction,
                         Vec3(0.f), glm::angleAxis(-0.3f, kUp) * c.direction};
    RaycastHit fan[std::size(dirs)];
    // Returns how many of the rays hit something, while each ray's own result goes into the slot
    // with its index.
    const int hits = engine.physics().raycastFan(c.origin, dirs, static_cast<int>(std::size(dirs)),
                                                 c.maxDistance, fan, c.mask);
    int expected = 0;
    for (std::size_t i = 0; i < std::size(dirs); ++i) {
        SCOPED_TRACE("ray " + std::to_string(i));
        RaycastHit alone;
        const bool single =
            engine.physics().raycast(c.origin, dirs[i], c.maxDistance, &alone, c.mask);
        // A bool adds 0 or 1, so the sum is the number of hits that the fan should report.
        expected += single;
        expectSameHit(fan[i], single, alone);
    }
    EXPECT_EQ(hits, expected);
}

// Holds fans against single rays in a random layout, where colliders overlap, rays start inside
// shapes and layers differ. No expected hits are written down; the single ray is the yardstick.
TEST_F(PhysicsTest, FansAgreeWithSingleRaysInACrowdedWorld) {
    // A fixed seed, so a failure comes back when the test is run again in the same build.
    std::mt19937 rng(11);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    for (int i = 0; i < 120; ++i) {
        const Vec3 at(uniform(-10.f, 10.f), 0.f, uniform(-10.f, 10.f));
        const std::string name = "o" + std::to_string(i);
        GameObject* o = nullptr;
        switch (i % 3) {
            case 0:
                // The trigger flag needs i divisible by 7 and the shape needs it divisible by 3,
                // so boxes 0, 21, 42 and so on are triggers.
                o = box(name, at, {uniform(0.1f, 2.f), 1.f, uniform(0.1f, 2.f)}, std::nullopt,
                        i % 7 == 0, uniform(0.f, 360.f));
                break;
            case 1:
                o = ball(name, at, uniform(0.1f, 1.f), std::nullopt, i % 5 == 0);
                break;
            default:
                o = make(name, at, [](GameObject& g) {
                    g.addComponent<PolygonCollider>()->points = {
                        {-0.4f, -0.3f}, {0.5f, -0.2f}, {0.1f, 0.6f}};
                });
        }
        if (i % 11 == 0) o->setLayer(kIgnoreRaycastLayer);
        // Comes second and wins where both apply: 0 divides by 11 and by 13 and ends up on layer
        // 8.
        if (i % 13 == 0) o->setLayer(8);
    }
    frames(1);
    int hitsSeen = 0;
    for (int f = 0; f < 300; ++f) {
        // The origins reach one unit beyond the area of the shapes, so some rays start outside and
        // look in. The height of 0.5 plays no part in planar casts.
        const Vec3 origin(uniform(-11.f, 11.f), 0.5f, uniform(-11.f, 11.f));
        // Scattered rays, and narrow fans spread as a watcher's are, whose outer cone is used to
        // leave out what none of them can reach.
        Vec3 dirs[5];
        if (f % 2 == 0) {
            for (Vec3& d : dirs) d = Vec3(uniform(-1.f, 1.f), 0.f, uniform(-1.f, 1.f));
        } else {
            const Quat heading = glm::angleAxis(uniform(0.f, 6.3f), kUp);
            // The side offsets go with a forward length of 1, so 0.4 is about 22 degrees. The
            // outermost rays are second and third, not first and last, so the cone cannot be taken
            // from the ends of the list. The random one falls inside it.
            const float spread[] = {0.f, 0.4f, -0.4f, -0.2f, uniform(-0.4f, 0.4f)};
            for (int i = 0; i < 5; ++i) dirs[i] = heading * Vec3(1.f, 0.f, spread[i]);
        }
        const float reach = uniform(0.5f, 8.f);
        // Leaves out layer 8 in every fourth round. Those rounds are even, so the narrow fans run
        // with the full mask.
        const std::uint32_t mask = f % 4 == 0 ? ~(1u << 8) : kAllLayers;
        RaycastHit fan[5];
        engine.physics().raycastFan(origin, dirs, 5, reach, fan, mask);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("fan " + std::to_string(f) + " ray " + std::to_string(i));
            RaycastHit alone;
            const bool single = engine.physics().raycast(origin, dirs[i], reach, &alone, mask);
            hitsSeen += single;
            expectSameHit(fan[i], single, alone);
        }
    }
    // 300 rounds of 5 rays make 1500 casts, so more than one in five has to hit.
    EXPECT_GT(hitsSeen, 300);  // the world is crowded enough to test hits, not only misses
}

constexpr std::uint32_t kAll = kAllLayers;
const Vec3 kMinusX{-1.f, 0.f, 0.f};
const Vec3 kPlusX{1.f, 0.f, 0.f};

// What a ray sees, cast alone and as the middle ray of a fan, which must agree: the name of the
// object hit ("" for none) and the distance.
struct Seen {
    std::string name;
    // Stays 0 on a miss, so a test should go by the name when a miss is possible.
    float distance = 0.f;
};
Seen cast(Engine& engine, Vec3 origin, Vec3 direction, float reach,
          std::uint32_t mask = kAllLayers) {
    RaycastHit alone;
    const bool single = engine.physics().raycast(origin, direction, reach, &alone, mask);
    // The asked direction sits in the middle, with a ray 0.4 radians to either side, so the fan
    // has to find it inside its cone and at index 1.
    const Vec3 dirs[] = {glm::angleAxis(0.4f, kUp) * direction, direction,
                         glm::angleAxis(-0.4f, kUp) * direction};
    RaycastHit fan[3];
    engine.physics().raycastFan(origin, dirs, 3, reach, fan, mask);
    // Each cast made by a test thereby also checks the fan, even where the test looks at the name
    // alone.
    expectSameHit(fan[1], single, alone);
    if (!single) return {};
    return {alone.gameObject->name(), alone.distance};
}

// The layer the wall moves to, the mask of the casts and the object then seen first.
struct LayerCase {
    const char* name;
    int layer;
    std::uint32_t mask;
    const char* hits;
};
void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class LayerChanges : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

// A collider already in the world changes layer between two casts, with no step between: the very
// next cast goes by the new layer, and by the old one again once it is set back.
TEST_P(LayerChanges, CountFromTheNextCast) {
    const LayerCase& c = GetParam();
    // Along the ray stand the mount at 1.5, the wall at 3 and "back" at 6. Whichever of them the
    // ray skips, the next one shows up by name.
    GameObject* wall = box("wall", {3.f, 0.f, 0.f}, {0.2f, 1.f, 2.f});
    box("back", {6.f, 0.f, 0.f}, {0.2f, 1.f, 2.f});
    GameObject* mount = box("mount", {1.5f, 0.f, 0.f}, {0.2f, 1.f, 2.f});
    mount->setLayer(kIgnoreRaycastLayer);
    frames(1);
    ASSERT_EQ(cast(engine, {0.f, 0.f, 0.f}, kPlusX, 20.f, c.mask).name, "wall");

    wall->setLayer(c.layer);
    // No step has run since the layer changed, so the cast must read the current layer and not one
    // stored at the last step.
    EXPECT_EQ(cast(engine, {0.f, 0.f, 0.f}, kPlusX, 20.f, c.mask).name, c.hits);
    // Asked again after steps, since a step may take the collider up anew and must arrive at the
    // same answer.
    frames(2);
    EXPECT_EQ(cast(engine, {0.f, 0.f, 0.f}, kPlusX, 20.f, c.mask).name, c.hits) << "after steps";
    // Layer 0 is in each mask used here, which is why "IntoTheMask" has 1u added to bit 8.
    wall->setLayer(0);
    EXPECT_EQ(cast(engine, {0.f, 0.f, 0.f}, kPlusX, 20.f, c.mask).name, "wall");

    // The other way: a collider that rays skipped is seen once it leaves "Ignore Raycast".
    mount->setLayer(0);
    EXPECT_EQ(cast(engine, {0.f, 0.f, 0.f}, kPlusX, 20.f, c.mask).name, "mount");
}

INSTANTIATE_TEST_SUITE_P(Physics, LayerChanges,
                         ::testing::Values(LayerCase{"IntoIgnoreRaycast", kIgnoreRaycastLayer,
                                                     kAllLayers, "back"},
                                           LayerCase{"OutOfTheMask", 8, ~(1u << 8), "back"},
                                           LayerCase{"IntoTheMask", 8, 1u << 8 | 1u, "wall"},
                                           LayerCase{"AnotherSeenLayer", 3, kAllLayers, "wall"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A body that has not changed for a while is not looked at again in full by the steps; each of
// these changes to it must still be seen by rays after the next step (and not before).
struct StillChange {
    const char* name;
    // Gets the wall and its parent, so a case can change either one. A change of the parent has to
    // reach the wall, which was not touched itself.
    std::function<void(GameObject& wall, GameObject& holder)> change;
    float before, after;  // the distance a ray along +x from the origin meets the wall at
};
void PrintTo(const StillChange& c, std::ostream* os) {
    *os << c.name;
}
class StillBodies : public PhysicsTest, public ::testing::WithParamInterface<StillChange> {};

// Lets the wall rest, changes it and casts twice: before the next step the old distance must still
// hold, after it the new one.
TEST_P(StillBodies, SeeEveryChangeAfterTheNextStep) {
    GameObject* holder = nullptr;
    {
        Engine::BuildScope scope(engine);
        holder = engine.createObject("holder");
        holder->transform().setPosition({1.f, 0.f, 0.f});
    }
    // Placed at 5 in world space under a holder at 1, so the wall lies 4 units from its parent.
    // Its face is at 5 - 0.5 = 4.5.
    GameObject* wall =
        box("wall", {5.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, std::nullopt, false, 0.f, holder);
    // Long enough without a change for the body to count as still when the change comes.
    frames(30);
    ASSERT_NEAR(cast(engine, {}, kPlusX, 20.f).distance, GetParam().before, 1e-4f);
    GetParam().change(*wall, *holder);
    EXPECT_NEAR(cast(engine, {}, kPlusX, 20.f).distance, GetParam().before, 1e-4f)
        << "seen before a step";
    frames(1);
    EXPECT_NEAR(cast(engine, {}, kPlusX, 20.f).distance, GetParam().after, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, StillBodies,
    ::testing::Values(StillChange{"CentreMoved",
                                  [](GameObject& w, GameObject&) {
                                      // The centre moves to 5 + 2 = 7, so the face is at 6.5.
                                      w.getComponent<BoxCollider>()->center = {2.f, 0.f, 0.f};
                                  },
                                  4.5f, 6.5f},
                      StillChange{"Resized",
                                  [](GameObject& w, GameObject&) {
                                      // Half of the new width is 1.5, so the face comes forward to
                                      // 5 - 1.5 = 3.5.
                                      w.getComponent<BoxCollider>()->size = {3.f, 1.f, 1.f};
                                  },
                                  4.5f, 3.5f},
                      StillChange{"ParentMoved",
                                  [](GameObject&, GameObject& h) {
                                      // The wall keeps its offset of 4 and goes to 3 + 4 = 7, with
                                      // its face at 6.5.
                                      h.transform().setPosition({3.f, 0.f, 0.f});
                                  },
                                  4.5f, 6.5f},
                      StillChange{"ParentScaled",
                                  [](GameObject&, GameObject& h) {
                                      // Scale acts on offset and size: the centre goes to 1 + 4 *
                                      // 2 = 9 and half the width becomes 1, so the face is at 8.
                                      h.transform().setLocalScale(Vec3(2.f));
                                  },
                                  4.5f, 8.f},
                      StillChange{"MadeKinematicAndMoved",
                                  [](GameObject& w, GameObject&) {
                                      // Body type and position change before the same step, which
                                      // has to take up both: 4 - 0.5 = 3.5.
                                      w.addComponent<Rigidbody>()->type = BodyType::Kinematic;
                                      w.transform().setPosition({4.f, 0.f, 0.f});
                                  },
                                  4.5f, 3.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RaysSeeAStaticBodyWhereTheLastStepLeftIt) {
    GameObject* door = box("door", {3.f, 0.f, 0.f}, {0.2f, 1.f, 1.f});
    frames(1);
    // The door is 1 deep along z. Around z = 20 it covers 19.5 to 20.5, so the ray at 22 passes it
    // until it is made 6 deep and covers 17 to 23.
    const Vec3 lane0{0.f, 0.f, 0.f}, lane20{0.f, 0.f, 20.f}, lane22{0.f, 0.f, 22.f};
    ASSERT_EQ(cast(engine, lane0, kPlusX, 10.f).name, "door");

    // Moved by its transform far beyond its old box: rays see it there after the next step.
    door->transform().setPosition({4.f, 0.f, 20.f});
    EXPECT_EQ(cast(engine, lane0, kPlusX, 10.f).name, "door") << "not stepped yet";
    frames(1);
    // The old place must be empty as well; a stale entry left there would still give a hit.
    EXPECT_EQ(cast(engine, lane0, kPlusX, 10.f).name, "");
    const Seen there = cast(engine, lane20, kPlusX, 10.f);
    EXPECT_EQ(there.name, "door");
    EXPECT_NEAR(there.distance, 3.9f, 1e-4f);

    // Grown along z: its new ends are hit after the step that takes up the new size.
    door->getComponent<BoxCollider>()->size = {0.2f, 1.f, 6.f};
    // The new size is not seen before a step, just as the new position was not.
    EXPECT_EQ(cast(engine, lane22, kPlusX, 10.f).name, "");
    frames(1);
    EXPECT_EQ(cast(engine, lane22, kPlusX, 10.f).name, "door");

    // Turned into a trigger, which makes it a new fixture: rays still hit it, where it is.
    door->getComponent<BoxCollider>()->isTrigger = true;
    frames(1);
    EXPECT_EQ(cast(engine, lane22, kPlusX, 10.f).name, "door");
    door->transform().setPosition({5.f, 0.f, 20.f});
    frames(1);
    // Moved once more as a trigger, so the new fixture must be followed too: 5 - 0.1 = 4.9.
    EXPECT_NEAR(cast(engine, lane22, kPlusX, 10.f).distance, 4.9f, 1e-4f);
}

// The index's cells cover the area in use and grow with it; a shape too far out for them is still
// found, also once it moves back in among the others.
TEST_F(PhysicsTest, RaysFindShapesFarFromTheRest) {
    box("near", {3.f, 0.f, 0.f}, {0.2f, 1.f, 1.f});
    box("west", {-5000.f, 0.f, -3.f}, {0.2f, 1.f, 1.f});
    // At two million a float can step only by 0.125, so the checks on this shape go by name and
    // leave the distance alone.
    GameObject* far = box("far", {2.0e6f, 0.f, 7.f}, {0.2f, 1.f, 1.f});
    frames(1);
    EXPECT_EQ(cast(engine, {0.f, 0.f, 0.f}, kPlusX, 10.f).name, "near");
    // Starts 3 units short of the far-off shape, so the ray itself is short and ordinary while its
    // place is not.
    EXPECT_EQ(cast(engine, {-5003.f, 0.f, -3.f}, kPlusX, 10.f).name, "west");
    EXPECT_EQ(cast(engine, {2.0e6f - 3.f, 0.f, 7.f}, kPlusX, 10.f).name, "far");
    far->transform().setPosition({8.f, 0.f, 7.f});
    frames(1);
    EXPECT_EQ(cast(engine, {5.f, 0.f, 7.f}, kPlusX, 10.f).name, "far");
    // After the move back nothing may be found at the old far place.
    EXPECT_EQ(cast(engine, {2.0e6f - 3.f, 0.f, 7.f}, kPlusX, 10.f).name, "");
}

TEST_F(PhysicsTest, RaysFollowAKinematicBodyStepByStep) {
    // An officer walking along +x, two units a second, well past the slack of its box in the index.
    GameObject* officer = ball("officer", {0.f, 0.f, 0.f}, 0.3f, BodyType::Kinematic);
    officer->addComponent<Walker>(Vec3(2.f, 0.f, 0.f));
    frames(1);
    for (int f = 0; f < 90; ++f) {
        // Physics runs before the scripts in a frame: the body ends the frame where the transform
        // was when the frame began.
        const float at = x(officer);
        frames(1);
        SCOPED_TRACE("frame " + std::to_string(f));
        // Crosses the path at right angles through the centre, from 5 units away: 5 - 0.3 = 4.7. A
        // body one step behind would give a longer distance.
        const Seen across = cast(engine, {at, 0.f, -5.f}, {0.f, 0.f, 1.f}, 10.f);
        ASSERT_EQ(across.name, "officer");
        EXPECT_NEAR(across.distance, 4.7f, 1e-4f);
        // Passes 0.05 beyond the officer's edge. The box kept in the index may reach that far, but
        // the shape does not, so it must be a miss.
        EXPECT_EQ(cast(engine, {at + 0.35f, 0.f, -5.f}, {0.f, 0.f, 1.f}, 10.f).name, "");
    }
    // 91 frames at 2 / 60 come to about 3.03 units, so the checks above did follow a moving body.
    EXPECT_GT(x(officer), 2.9f);
}

// Each case picks its lane by the z of its origin. Starting at 4.5, the far wall is 5.9 - 4.5 =
// 1.4 away. A reach of 2.8 falls short of the face at 2.9 and 2.95 gets there. The turned box
// reaches only to about 1.76 along x, so the ray at -1.9 misses it, though it would have hit the
// unturned box, which ends at 2.
INSTANTIATE_TEST_SUITE_P(
    Physics, Raycasts,
    ::testing::Values(
        RayCase{"ClosestOfTwo", {0.f, 1.5f, 0.f}, kPlusX, 20.f, kAll, "near", 2.9f, kMinusX},
        RayCase{"LongDirectionIsNormalised",
                {0.f, 0.f, 0.f},
                {5.f, 7.f, 0.f},
                20.f,
                kAll,
                "near",
                2.9f,
                kMinusX},
        RayCase{"StartInsideSkipsThatCollider",
                {3.f, 0.f, 0.f},
                kPlusX,
                20.f,
                kAll,
                "far",
                2.9f,
                kMinusX},
        RayCase{"StartBetweenHitsTheNextOne",
                {4.5f, 0.f, 0.f},
                kPlusX,
                20.f,
                kAll,
                "far",
                1.4f,
                kMinusX},
        RayCase{"ShortOfTheWall", {0.f, 0.f, 0.f}, kPlusX, 2.8f, kAll, "", 0.f, {}},
        RayCase{"JustReachesTheWall", {0.f, 0.f, 0.f}, kPlusX, 2.95f, kAll, "near", 2.9f, kMinusX},
        RayCase{"BackwardsHitsNothing", {0.f, 0.f, 0.f}, kMinusX, 20.f, kAll, "", 0.f, {}},
        RayCase{"ZeroDirection", {0.f, 0.f, 0.f}, {0.f, 3.f, 0.f}, 20.f, kAll, "", 0.f, {}},
        RayCase{"TriggersAreHit", {0.f, 0.f, 5.f}, kPlusX, 20.f, kAll, "sensor", 2.9f, kMinusX},
        RayCase{"IgnoreRaycastLayerIsSkipped",
                {0.f, 0.f, 10.f},
                kPlusX,
                20.f,
                kAll,
                "behind",
                5.9f,
                kMinusX},
        RayCase{"IgnoreRaycastLayerIsSkippedEvenInTheMask",
                {0.f, 0.f, 10.f},
                kPlusX,
                20.f,
                1u << kIgnoreRaycastLayer,
                "",
                0.f,
                {}},
        RayCase{"LayerOutsideTheMaskIsSkipped",
                {0.f, 0.f, 15.f},
                kPlusX,
                20.f,
                ~(1u << 8),
                "back",
                5.9f,
                kMinusX},
        RayCase{"LayerInTheMaskIsHit",
                {0.f, 0.f, 15.f},
                kPlusX,
                20.f,
                1u << 8,
                "masked",
                2.9f,
                kMinusX},
        // At x = 1 the turned box's centre line is at z = 25 - tan(30°); its top face is
        // 0.05 / cos(30°) above that, facing (sin 30°, cos 30°).
        RayCase{"TurnedBoxIsWhereItIsDrawn",
                {1.f, 0.f, 28.f},
                {0.f, 0.f, -1.f},
                20.f,
                kAll,
                "turned",
                3.f + 0.57735f - 0.057735f,
                {0.5f, 0.f, 0.8660254f}},
        RayCase{"TurnedBoxIsNotWhereTheUnturnedOneWas",
                {-1.9f, 0.f, 28.f},
                {0.f, 0.f, -1.f},
                20.f,
                kAll,
                "",
                0.f,
                {}},
        RayCase{"Polygon", {0.f, 0.f, 30.f}, kPlusX, 20.f, kAll, "triangle", 2.5f, kMinusX},
        RayCase{"CircleScaledByTheLargerScale",
                {0.f, 0.f, 35.f},
                kPlusX,
                20.f,
                kAll,
                "scaled",
                2.f,
                kMinusX}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- scripted moves against walls

struct WallCase {
    const char* name;
    Vec3 velocity;
    bool rigidbodyLast;  // the Rigidbody is added after the collider woke, outside a build
};
void PrintTo(const WallCase& c, std::ostream* os) {
    *os << c.name;
}

// Notes where its object is in every frame step. Frame steps run in creation order, so added before
// a Walker it sees the position the physics step left, before the script moves on.
class Tracker : public Behaviour {
  public:
    // Starts far below any place used here, so the first frame sets it.
    float furthestX = -1e9f;
    // Keeps the largest value over all frames. A body that went into the wall and was pushed out
    // again would look right at the end but not here.
    void update() override { furthestX = std::max(furthestX, transform().position().x); }
};

class WalkIntoWall : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WalkIntoWall, StopsAtTheFaceAndSlidesAlongIt) {
    const WallCase& c = GetParam();
    // 40 long, so a slide of 6 units along z does not come near its ends.
    box("wall", {2.f, 0.f, 0.f}, {0.2f, 1.f, 40.f});
    GameObject* burglar;
    if (c.rigidbodyLast) {
        burglar = engine.createObject("burglar");
        burglar->addComponent<CircleCollider>()->radius = 0.25f;
        burglar->addComponent<Rigidbody>();
    } else {
        burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    }
    // Sets the start for both ways of building, so the checks below can share their numbers.
    burglar->transform().setPosition({0.f, 0.7f, 0.f});  // height is kept, never simulated
    auto* track = burglar->addComponent<Tracker>();
    auto* walk = burglar->addComponent<Walker>(c.velocity);

    const int n = 120;
    frames(n);
    // Read while the script still pushes into the wall. The velocity must be the one really
    // reached, near 0 across the wall, and not the 3 that the script asked for.
    const Vec3 v = burglar->getComponent<Rigidbody>()->velocity();
    walk->velocity = Vec3(0.f);
    frames(1);  // the last script move carried out

    // The wall's centre less half its thickness and the ball's radius: 1.65 for the ball's centre.
    const float face = 2.f - 0.1f - 0.25f;
    EXPECT_LE(track->furthestX, face + 0.02f) << "went into the wall";
    EXPECT_NEAR(x(burglar), face, 0.02f) << "stopped short of the wall";
    // No friction: the part of the move along the wall is kept in full.
    EXPECT_NEAR(z(burglar), c.velocity.z * n * kFrame, 0.02f);
    EXPECT_EQ(burglar->transform().position().y, 0.7f);
    EXPECT_NEAR(v.x, 0.f, 0.05f);
    EXPECT_NEAR(v.z, c.velocity.z, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WalkIntoWall,
    ::testing::Values(WallCase{"Straight", {3.f, 0.f, 0.f}, false},
                      WallCase{"Diagonal", {3.f, 0.f, 3.f}, false},
                      WallCase{"DiagonalRigidbodyAddedLast", {3.f, 0.f, -3.f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TunnelCase {
    const char* name;
    float radius;
    float move;  // one script move along +x, all in one frame
    std::optional<BodyType> wall;
    float yaw;  // the wall is 0.1 thick across x either way
};
void PrintTo(const TunnelCase& c, std::ostream* os) {
    *os << c.name;
}

class BigMove : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

// Each move would end with the ball wholly beyond the wall: 0.8 - 0.25 = 0.55 is past its back at
// 0.45. Looking for an overlap at the end point would find nothing, so the path between has to be
// checked.
TEST_P(BigMove, NeverPassesThroughAThinWall) {
    const TunnelCase& c = GetParam();
    // Wall from x = 0.35 to 0.45.
    const Vec3 size = c.yaw == 0.f ? Vec3(0.1f, 1.f, 4.f) : Vec3(4.f, 1.f, 0.1f);
    box("wall", {0.4f, 0.f, 0.f}, size, c.wall, false, c.yaw);
    GameObject* body = ball("body", {0.f, 0.f, 0.f}, c.radius, BodyType::Dynamic);
    // Brings the body into the world at the origin first, so the translation is a move from a
    // known place and not part of its creation.
    frames(1);
    body->transform().translate({c.move, 0.f, 0.f}, Space::World);
    frames(10);
    // With radius 0.25 the centre should rest at 0.1 and may lie between 0.05 and 0.12. With
    // radius 0.05 it should rest at 0.3.
    EXPECT_LE(x(body), 0.35f - c.radius + 0.02f);
    EXPECT_GE(x(body), 0.35f - c.radius - 0.05f) << "stopped far short of the wall";
    // Being stopped must also be reported, and once, although a single move caused it.
    EXPECT_EQ(journal.count("body.collision_enter(wall)"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BigMove,
    ::testing::Values(TunnelCase{"BallAcrossStaticWall", 0.25f, 0.8f, std::nullopt, 0.f},
                      TunnelCase{"SmallBulletAcrossStaticWall", 0.05f, 0.6f, std::nullopt, 0.f},
                      TunnelCase{"LongestSweptMove", 0.25f, 1.95f, std::nullopt, 0.f},
                      TunnelCase{"AcrossKinematicWall", 0.25f, 0.8f, BodyType::Kinematic, 0.f},
                      TunnelCase{"AcrossTurnedWall", 0.25f, 0.8f, std::nullopt, 90.f}),
    [](const auto& info) { return std::string(info.param.name); });

// A jump longer than kPlacementDistance is not swept: the body is set down at its target and the
// wall on the way is neither touched nor reported. This is how far a script can go before a move
// becomes a teleport.
TEST_F(PhysicsTest, AMoveBeyondOneStepsReachIsAPlacement) {
    box("wall", {1.f, 0.f, 0.f}, {0.2f, 1.f, 4.f});
    GameObject* burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    frames(1);
    burglar->transform().setPosition({Physics::kPlacementDistance + 3.f, 0.f, 0.f});
    frames(2);
    EXPECT_FLOAT_EQ(x(burglar), Physics::kPlacementDistance + 3.f);
    EXPECT_EQ(journal.countContaining("collision"), 0);
}

TEST_F(PhysicsTest, AScriptMoveIsCarriedOutOnceWhateverTheStepsInTheFrame) {
    GameObject* burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    frames(1);
    burglar->transform().translate({0.1f, 0.f, 0.f}, Space::World);
    // Three steps fall into one frame. Carrying out the move in each of them would end at 0.3 and
    // not 0.1.
    engine.step(3 * Physics::kStep);
    EXPECT_NEAR(x(burglar), 0.1f, 1e-4f);
    // The velocity is the move over the whole frame's physics time, not over a single step, which
    // would be three times as much.
    EXPECT_NEAR(burglar->getComponent<Rigidbody>()->velocity().x, 0.1f / (3 * Physics::kStep),
                1e-2f);
}

// ---- stepping

struct StepCase {
    const char* name;
    float frameTime;
    float timeScale;
    int steps;
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class Stepping : public PhysicsTest, public ::testing::WithParamInterface<StepCase> {};

// Uses stays as a step counter: while the ball presses on the wall, each step reports one.
TEST_P(Stepping, AStayComesOncePerStepAndLongFramesAreCapped) {
    const StepCase& c = GetParam();
    // The face is at 0.5, so the ball has 0.25 to go and arrives after about five of the twenty
    // frames. From then on the contact is steady.
    box("wall", {0.6f, 0.f, 0.f}, {0.2f, 1.f, 4.f});
    GameObject* burglar = ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    burglar->addComponent<Walker>(Vec3(3.f, 0.f, 0.f));
    frames(20);
    ASSERT_EQ(journal.count("burglar.collision_enter(wall)"), 1);
    const int before = journal.count("burglar.collision_stay(wall)");
    // Set once the contact stands, so the approach is the same in each case and the single frame
    // below is what is measured.
    engine.setTimeScale(c.timeScale);
    engine.step(c.frameTime);
    EXPECT_EQ(journal.count("burglar.collision_stay(wall)") - before, c.steps);
}

// Steps follow from frame time times scale: 1/20 second holds three steps of 1/60, and double
// speed makes two out of one frame. A whole second would need 60, which is where the cap comes in.
INSTANTIATE_TEST_SUITE_P(Physics, Stepping,
                         ::testing::Values(StepCase{"OneFrame", 1.f / 60.f, 1.f, 1},
                                           StepCase{"ThirtyHertz", 1.f / 30.f, 1.f, 2},
                                           StepCase{"TwentyHertz", 1.f / 20.f, 1.f, 3},
                                           StepCase{"DoubleSpeed", 1.f / 60.f, 2.f, 2},
                                           StepCase{"Paused", 1.f / 60.f, 0.f, 0},
                                           StepCase{"LongHitchIsCapped", 1.f, 1.f,
                                                    Physics::kMaxStepsPerFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each frame brings half a step's time. The rest has to be carried over between frames: dropping
// it would give 0 stays and rounding it up 60, where 30 are due.
TEST_F(PhysicsTest, HalfSpeedStepsEveryOtherFrame) {
    box("wall", {0.6f, 0.f, 0.f}, {0.2f, 1.f, 4.f});
    ball("burglar", {0.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic)
        ->addComponent<Walker>(Vec3(3.f, 0.f, 0.f));
    frames(20);
    engine.setTimeScale(0.5f);
    const int before = journal.count("burglar.collision_stay(wall)");
    frames(60);
    EXPECT_EQ(journal.count("burglar.collision_stay(wall)") - before, 30);
}

// ---- shapes, hit boxes and bad input

struct PointCase {
    // Its height is ignored, as the point at y = 9 that still counts as inside shows.
    Vec3 point;
    bool inside;
};

TEST_F(PhysicsTest, ContainsPointFollowsScaleYawAndCentre) {
    // Local half extents 2 (x) and 0.25 (z); yaw 90 lays the long side along world z, and the
    // centre offset of one local x unit lands one unit toward -z.
    auto shape = [](GameObject& o) {
        // Halves the depth: a size of 1 along z becomes a half extent of 0.25, while the 4 along x
        // stays and gives 2.
        o.transform().setLocalScale({1.f, 1.f, 0.5f});
        auto* c = o.addComponent<BoxCollider>();
        c->size = {4.f, 1.f, 1.f};
        c->center = {1.f, 0.f, 0.f};
    };
    GameObject* inWorld = make("inWorld", {5.f, 0.f, 5.f}, shape, std::nullopt, 90.f);
    // The same shape on the UI layer, which has no body. containsPoint must therefore work from
    // the transform and the collider's values and not from the physics world.
    GameObject* hitBox = make(
        "hitBox", {5.f, 0.f, 5.f},
        [&](GameObject& o) {
            o.setLayer(kUiLayer);
            shape(o);
        },
        std::nullopt, 90.f);
    // The turned box is centred on (5, 4) in x and z, so it covers x from 4.75 to 5.25 and z from
    // 2 to 6. The points lie just inside or outside those edges.
    const PointCase cases[] = {
        {{5.f, 0.f, 4.f}, true},   {{5.f, 9.f, 2.1f}, true},  {{5.f, 0.f, 5.9f}, true},
        {{5.2f, 0.f, 4.f}, true},  {{5.f, 0.f, 6.1f}, false}, {{5.f, 0.f, 1.9f}, false},
        {{5.3f, 0.f, 4.f}, false}, {{7.f, 0.f, 5.f}, false},
    };
    for (GameObject* o : {inWorld, hitBox})
        for (const PointCase& p : cases)
            EXPECT_EQ(o->getComponent<BoxCollider>()->containsPoint(p.point), p.inside)
                << o->name() << " at " << p.point.x << ", " << p.point.z;
    EXPECT_EQ(engine.physics().bodyCount(), 1);  // the hit box is no body
}

TEST_F(PhysicsTest, UiHitBoxesStayOutOfTheWorldWhateverOrderTheLayerIsSet) {
    // Layer set after the collider woke: it leaves the world at the next step.
    GameObject* button = box("button", {3.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
    // Placed right on the button, so the two would touch in the first step if the button were
    // still in the world.
    ball("burglar", {3.f, 0.f, 0.f}, 0.25f, BodyType::Dynamic);
    button->setLayer(kUiLayer);
    frames(3);
    EXPECT_EQ(journal.countContaining("button"), 0);
    EXPECT_EQ(engine.physics().bodyCount(), 1);
    RaycastHit hit;
    // The ray may well hit the burglar, which stands in the same place, so only a hit on the
    // button counts as wrong.
    EXPECT_FALSE(engine.physics().raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, &hit) &&
                 hit.gameObject == button);
    // Back in a game layer it is an ordinary collider again.
    button->setLayer(0);
    frames(2);
    // The two already overlap when the button comes back, and that has to be reported as a new
    // contact.
    EXPECT_EQ(journal.count("burglar.collision_enter(button)"), 1);
}

TEST_F(PhysicsTest, AnUnusablePolygonIsReportedAndJoinsOnceFixed) {
    // Empties the log, so the counts below cover this test's messages alone.
    clearLog();
    GameObject* bad = make("bad", {3.f, 0.f, 0.f}, [](GameObject& o) {
        o.addComponent<PolygonCollider>()->points = {{0.f, 0.f}, {1.f, 0.f}};
    });
    make("flat", {3.f, 0.f, 5.f}, [](GameObject& o) {
        // Three points, but nearly in one line: the area is 0.5 * 1 * 0.001 = 0.0005, which must
        // be treated as none.
        o.addComponent<PolygonCollider>()->points = {{0.f, 0.f}, {1.f, 0.f}, {2.f, 0.001f}};
    });
    // Several steps see the same bad points, so a message written in each step would be counted
    // three times.
    frames(3);
    EXPECT_EQ(engine.physics().bodyCount(), 0);
    const auto& log = logLines();
    auto logged = [&](const std::string& part) {
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(logged("PolygonCollider on 'bad': it has 2 points"), 1)
        << "logged once, not per step";
    EXPECT_EQ(logged("PolygonCollider on 'flat': its points enclose no area"), 1);

    // The point in the middle dents the right side inward. Such a shape is reported but still
    // joins the world, as the hull around its points.
    bad->getComponent<PolygonCollider>()->points = {
        {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.f, 0.f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};  // not convex
    frames(1);
    EXPECT_EQ(engine.physics().bodyCount(), 1);
    EXPECT_EQ(logged("PolygonCollider on 'bad': its points are not convex"), 1);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, &hit));
    // The hull's left side is at -0.5, so the ray meets it at 3 - 0.5 = 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);  // the hull's left side
}

}  // namespace
}  // namespace qb
