// Engine stand-ins: camera mapping, sound sources, animator tweens and particle bursts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/components.h"
#include "platform/engine.h"

namespace qb {
namespace {

// Tests the engine's components on a bare Engine, advanced by hand in steps of 1/60 s so that each
// expected value follows from a count of frames. The camera tests convert points between the
// screen and the world. Sounds end by the length listed for their clip in AudioClips, a table
// shared by all sources, so no audio device is needed. Sounds and tweens run on unscaled time,
// which is why some tests set the time scale to zero and still expect progress.
constexpr float kFrame = 1.f / 60.f;

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void steps(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
}

// ---- Camera

Camera* addCamera(Engine& e, Vec3 pos, Vec3 euler, float size, const std::string& tag) {
    GameObject* o = e.createObject("cam");
    o->setTag(tag);
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(euler);
    auto* c = o->addComponent<Camera>();
    // The size is half the height shown, in world units: 6 on a screen 720 pixels high gives 60
    // pixels to a unit.
    c->orthographicSize = size;
    return c;
}

TEST(CameraMapping, TopDownCameraShowsTheFloorWithPlusZUpTheScreen) {
    Engine e;
    e.input().setScreenSize(1280, 720);
    Camera* cam = addCamera(e, {3, 20, -2}, {90, 0, 0}, 6.f, "MainCamera");
    // 720 pixels are 12 world units.
    expectNear(cam->screenToWorldPoint({640, 360, 5}), {3, 15, -2});
    // The z of a screen point is the distance in front of the camera. At 0 the result stays at the
    // camera's height of 20, and at 20 it reaches the floor.
    expectNear(cam->screenToWorldPoint({640, 720, 0}), {3, 20, 4});
    expectNear(cam->screenToWorldPoint({1280, 360, 0}), {3 + 640.f / 60.f, 20, -2});
    expectNear(cam->screenToWorldPoint({0, 0, 20}), {3 - 640.f / 60.f, 0, -8});
    // The floor point a finger must touch to walk to (1, 0, 1).
    expectNear(cam->worldToScreenPoint({1, 0, 1}), {640 - 120, 360 + 180, 20});
}

TEST(CameraMapping, ScreenToWorldAndBackIsTheIdentityForAnyPose) {
    struct Pose {
        Vec3 pos, euler;
        float size;
    };
    // The poses combine pitch, yaw and roll, so that an error in the order of the rotations shows
    // up.
    const Pose poses[] = {
        {{0, 20, 0}, {90, 0, 0}, 5},
        {{1, 2, 3}, {0, 0, 0}, 2},
        {{-4, 12, 7}, {60, 30, 0}, 8},
        {{5, -3, 2}, {45, 200, 10}, 3.5f},
    };
    // The points include some off the screen and one behind the camera; the mapping is linear and
    // must hold there too.
    const Vec3 points[] = {{0, 0, 0}, {800, 480, 3}, {123.5f, 401, -2}, {-50, 900, 10}};
    for (const Pose& p : poses) {
        Engine e;
        e.input().setScreenSize(800, 480);
        Camera* cam = addCamera(e, p.pos, p.euler, p.size, "MainCamera");
        for (const Vec3& s : points) {
            SCOPED_TRACE(testing::Message() << "euler " << p.euler.x << "," << p.euler.y << ","
                                            << p.euler.z << " point " << s.x << "," << s.y);
            expectNear(cam->worldToScreenPoint(cam->screenToWorldPoint(s)), s, 2e-3f);
        }
    }
}

TEST(CameraMain, IsTheActiveEnabledCameraTaggedMainCamera) {
    Engine e;
    Camera* other = addCamera(e, {}, {}, 5, "Untagged");
    EXPECT_EQ(Camera::main(e), nullptr);
    Camera* main = addCamera(e, {}, {}, 5, "MainCamera");
    EXPECT_EQ(Camera::main(e), main);
    main->setEnabled(false);
    EXPECT_EQ(Camera::main(e), nullptr);
    // The camera is enabled again before its object is switched off, so each of the two conditions
    // is tested alone.
    main->setEnabled(true);
    main->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(e), nullptr);
    EXPECT_NE(other, nullptr);
}

// ---- Audio

class AudioTest : public testing::Test {
  protected:
    void SetUp() override {
        // 30 frames last 0.5 s and 31 last about 0.517 s, so a clip of 0.51 s ends between the two
        // and the tests can pin the very frame.
        AudioClips::set("beep", 0.51f);  // 30 frames and a bit
        src = e.createObject("speaker")->addComponent<AudioSource>();
    }
    Engine e;
    AudioSource* src = nullptr;
};

TEST_F(AudioTest, PlayLastsForTheClipsLengthInUnscaledTime) {
    src->clip = "beep";
    src->play();
    EXPECT_TRUE(src->isPlaying());
    e.setTimeScale(0.f);  // a paused game still hears its sounds end
    steps(e, 30);
    EXPECT_TRUE(src->isPlaying());
    steps(e, 1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->playSerial(), 1u);
}

TEST_F(AudioTest, LoopPlaysOnUntilStopped) {
    src->clip = "beep";
    src->loop = true;
    src->play();
    // Two seconds are almost four times the clip's length, so without looping it would have ended
    // long before.
    steps(e, 120);
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, OneShotsCountAsPlayingAndAreHandedToTheSoundLayerOnce) {
    src->volume = 0.5f;
    src->playOneShot("beep", 0.5f);
    EXPECT_TRUE(src->isPlaying());
    // Taking the shots empties the queue but does not end them: the source counts as playing until
    // the clip's length has passed, and oneShotCount keeps its total.
    auto shots = src->takeOneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "beep");
    // The volume handed over is the source's 0.5 times the shot's 0.5.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.25f);
    EXPECT_TRUE(src->takeOneShots().empty());
    steps(e, 31);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 1u);
}

TEST_F(AudioTest, SwitchedOffSourceNeitherPlaysNorKeepsPlaying) {
    src->clip = "beep";
    src->play();
    // The sound stops at once, without a step in between.
    src->gameObject().setActive(false);
    EXPECT_FALSE(src->isPlaying());
    // Both kinds of play are ignored on an inactive object, and the ignored one-shot is not
    // counted either.
    src->play();
    src->playOneShot("beep");
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 0u);
}

TEST_F(AudioTest, PlayOnAwakePlaysEachTimeTheSourceComesOn) {
    GameObject* o = e.createObject("music");
    // The object is inactive before the source is added, so clip and playOnAwake are set by the
    // time it first comes on.
    o->setActive(false);
    auto* music = o->addComponent<AudioSource>();
    music->clip = "beep";
    music->playOnAwake = true;
    EXPECT_FALSE(music->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->playSerial(), 1u);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(music->playSerial(), 2u);
}

TEST(AudioClipsManifest, TakesGoodEntriesAndReportsBadOnes) {
    // The clock value in the name keeps runs from sharing a directory.
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("qb-clips-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.json").string(), broken = (dir / "broken.json").string();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before it is loaded.
    std::ofstream(good) << R"({"manifest_a": 0.25, "manifest_b": "long", "manifest_c": -1})";
    std::ofstream(broken) << R"({"manifest_d": 2.0,)";

    // The result is false although the good entry is taken over. The bad ones, a string and a
    // negative number, leave their clips at the default length of 1 s.
    EXPECT_FALSE(AudioClips::loadManifest(good));  // two bad entries
    EXPECT_FLOAT_EQ(AudioClips::length("manifest_a"), 0.25f);
    EXPECT_FLOAT_EQ(AudioClips::length("manifest_b"), 1.f);
    EXPECT_FLOAT_EQ(AudioClips::length("manifest_c"), 1.f);
    EXPECT_FALSE(AudioClips::loadManifest(broken));
    // A manifest that does not parse adds nothing, not even the entry before the error: manifest_d
    // has the default length and not 2.
    EXPECT_FLOAT_EQ(AudioClips::length("manifest_d"), 1.f);
    EXPECT_FALSE(AudioClips::loadManifest((dir / "missing.json").string()));
    std::filesystem::remove_all(dir);
}

// ---- Animator

TEST(AnimatorTween, ClipsFollowTheirDurationInUnscaledTime) {
    struct Case {
        AnimClip clip;
        int frames;
        float alpha, scale;
    };
    // With a duration of 0.5 s, 15 frames are half of a clip. The rows with 40 and 45 frames are
    // past the end and check that the final value is held.
    const Case cases[] = {
        {AnimClip::PopIn, 0, 1, 0},    {AnimClip::PopIn, 15, 1, 0.5f},
        {AnimClip::PopIn, 45, 1, 1},   {AnimClip::FadeOut, 15, 0.5f, 1},
        {AnimClip::FadeOut, 40, 0, 1}, {AnimClip::Blink, 18, 0, 1},  // half a 0.6 s period
        {AnimClip::Blink, 36, 1, 1},   {AnimClip::None, 10, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clip " << int(c.clip) << " frames " << c.frames);
        Engine e;
        e.setTimeScale(0.f);
        auto* a = e.createObject("panel")->addComponent<Animator>();
        a->clip = c.clip;
        a->duration = 0.5f;
        a->period = 0.6f;
        // The animator came on when it was added, before its values were set, so it has to be
        // switched off and on to begin with them.
        a->setEnabled(false);
        a->setEnabled(true);  // starts the clip with the values above
        steps(e, c.frames);
        EXPECT_NEAR(a->alpha(), c.alpha, 1e-3f);
        EXPECT_NEAR(a->scale(), c.scale, 1e-3f);
    }
}

TEST(AnimatorTween, ExitClosesThePanelAndIsForgottenWhenItIsHidden) {
    Engine e;
    GameObject* panel = e.createObject("panel");
    auto* a = panel->addComponent<Animator>();
    a->duration = 0.3f;
    a->setBool("exit", true);
    steps(e, 9);  // 0.15 s
    EXPECT_NEAR(a->alpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(a->scale(), 0.5f, 1e-3f);
    // 21 frames are 0.35 s, past the duration of 0.3 s.
    steps(e, 12);
    EXPECT_NEAR(a->alpha(), 0.f, 1e-6f);

    a->setEnabled(false);  // a disabled animator leaves the object as it is
    EXPECT_FLOAT_EQ(a->alpha(), 1.f);
    EXPECT_FLOAT_EQ(a->scale(), 1.f);
    a->setEnabled(true);

    // Hiding the panel clears the flag. If it stayed set, the panel would begin to close again as
    // soon as it was shown.
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_FALSE(a->getBool("exit"));
    steps(e, 5);
    EXPECT_FLOAT_EQ(a->alpha(), 1.f);
}

// ---- Particles

TEST(ParticleBurstTest, FliesOutOverTheFloorDiesAfterItsLifetimeAndLeavesTheGameRandomAlone) {
    // Runs an engine with a fixed seed and returns the next value of the game's generator. With
    // and without a burst the value must be the same, which shows that the particles draw from
    // elsewhere.
    auto run = [](bool withBurst, std::vector<ParticleBurst::Particle>* seen) {
        Engine e;
        e.random().seed(7);
        if (withBurst) {
            GameObject* o = e.createObject("sparks");
            o->transform().setPosition({2, 0.5f, 3});
            auto* p = o->addComponent<ParticleBurst>();  // plays on awake
            p->lifetime = 0.5f;
            steps(e, 1);
            *seen = p->particles();
            // Together with the first step these are 31 frames, about 0.517 s, just past the
            // lifetime of 0.5 s.
            steps(e, 30);
            EXPECT_FALSE(p->isAlive());
        }
        return e.random().value();
    };
    std::vector<ParticleBurst::Particle> first, second;
    const float withFirst = run(true, &first);
    const float withSecond = run(true, &second);
    EXPECT_EQ(withFirst, run(false, nullptr));
    EXPECT_EQ(withFirst, withSecond);
    ASSERT_EQ(first.size(), 20u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].velocity, second[i].velocity);  // the same burst every run
        EXPECT_GE(first[i].velocity.y, 0.f);
        // The speed along the floor is greater than the speed upward, so the burst spreads flat.
        EXPECT_GT(glm::length(Vec2(first[i].velocity.x, first[i].velocity.z)), first[i].velocity.y);
    }
}

}  // namespace
}  // namespace qb
