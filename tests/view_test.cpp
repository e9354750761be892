// The joystick pad's layout on every screen and its pressed picture, the drag camera, and the
// look-around view of the real gameplay scene.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "player/ChangePadSize.h"
#include "player/TouchCamera.h"

namespace qb {
namespace {

// ---- the pads' rectangles

struct PadCase {
    // The name is both the key handed to padRect and the label in a failure message.
    const char* name;
    Rect safeArea;
    Rect expected;
};

// Offsets and sizes scale by safe area width / 800 and height / 480, then the safe area's own
// origin is added. With the notch, x is 120 + 60 * 2280 / 800 = 291 and the width is 134 * 2.85 =
// 381.9, cut to 381. Fractions are dropped, not rounded, so 112.5 becomes 112.
TEST(PadRect, ScalesWithTheSafeAreaOnBothAxesInWholePixels) {
    const PadCase cases[] = {
        {"Left Pad", {0, 0, 800, 480}, {60, 50, 134, 134}},
        {"Left Pad", {0, 0, 1280, 720}, {96, 75, 214, 201}},  // 214.4 and 201 after truncation
        {"Right Pad", {0, 0, 800, 480}, {610, 50, 134, 134}},
        {"Right Pad", {0, 0, 1280, 720}, {976, 75, 214, 201}},
        {"Left Pad", {0, 0, 2400, 1080}, {180, 112, 402, 301}},  // a tall phone: wider than high
        {"Left Pad", {0, 0, 1024, 768}, {76, 80, 171, 214}},
        // A notch on the left of 2400 x 1080 and a bar along the bottom: the pad keeps clear.
        {"Left Pad", {120, 0, 2280, 1080}, {291, 112, 381, 301}},
        {"Left Pad", {0, 60, 2400, 1020}, {180, 166, 402, 284}},
    };
    for (const PadCase& c : cases) {
        Rect r;
        // A refused name ends the test here, since r would hold nothing worth comparing.
        ASSERT_TRUE(ChangePadSize::padRect(c.name, c.safeArea, r)) << c.name;
        EXPECT_EQ(r, c.expected) << c.name << " in " << c.safeArea.x << "," << c.safeArea.y << " "
                                 << c.safeArea.w << " x " << c.safeArea.h;
    }
    // An unknown name must return false and leave the caller's rectangle as it was. The odd values
    // 1 to 4 would show any write to it.
    Rect untouched{1, 2, 3, 4};
    EXPECT_FALSE(ChangePadSize::padRect("Pad", {0, 0, 1280, 720}, untouched));
    EXPECT_EQ(untouched, (Rect{1, 2, 3, 4}));
}

// ---- the drag camera on its own

class TouchCameraTest : public ::testing::Test {
  protected:
    // One frame runs before a test sends input, so the camera and the drag component have already
    // been stepped when the first finger lands.
    void SetUp() override {
        GameObject* cam = engine.createObject("cam");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        drag = cam->addComponent<TouchCamera>();
        frames(1);
    }
    // The pan depends on frame time, so the distances expected below hold only for this fixed step
    // of 1/60 second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(test::kFrame);
    }
    Vec3 camAt() const { return drag->transform().position(); }

    Engine engine;
    // Points into an object held by the engine above; SetUp fills it.
    TouchCamera* drag = nullptr;
};

TEST_F(TouchCameraTest, OneFingerPansAgainstTheFingerByPixelsTimesSensitivityTimesFrameTime) {
    engine.input().fingerDown(0, Vec2(400, 240));
    frames(1);
    // Landing alone must not move the camera; this frame only gives later moves a point to measure
    // from.
    EXPECT_EQ(camAt(), Vec3(0.f));
    engine.input().fingerMove(0, Vec2(430, 210));
    frames(1);
    // World units per pixel: sensitivity 3 times 1/60 second is 0.05. The finger goes 30 right and
    // 30 down in y, so the camera goes -1.5 in x and +1.5 in z. Screen y drives world z, and the
    // height stays put.
    const float k = 3.f / 60.f;
    EXPECT_NEAR(camAt().x, -30.f * k, 1e-5f);
    EXPECT_NEAR(camAt().z, 30.f * k, 1e-5f);
    EXPECT_EQ(camAt().y, 0.f);
    EXPECT_TRUE(drag->firstTouchDragging());

    // Inverted, the camera goes with the finger.
    drag->invertMoveX = drag->invertMoveY = true;
    // Taken after the flags change, so only the next move of 10 pixels on both axes counts: +0.5
    // in x and in z.
    const Vec3 before = camAt();
    engine.input().fingerMove(0, Vec2(440, 220));
    frames(1);
    EXPECT_NEAR(camAt().x - before.x, 10.f * k, 1e-5f);
    EXPECT_NEAR(camAt().z - before.z, 10.f * k, 1e-5f);

    engine.input().fingerUp(0);
    frames(2);
    EXPECT_FALSE(drag->firstTouchDragging());
}

// The first finger has to be dragging before the second lands. If both land in one frame, the
// second finger leads instead, as the next test shows.
TEST_F(TouchCameraTest, WhileTheFirstFingerDragsOnlyItPans) {
    engine.input().fingerDown(0, Vec2(400, 240));
    frames(1);
    engine.input().fingerMove(0, Vec2(410, 240));
    frames(1);
    engine.input().fingerDown(1, Vec2(100, 100));
    frames(1);
    const Vec3 before = camAt();
    engine.input().fingerMove(1, Vec2(300, 300));  // the second finger alone: no pan
    frames(1);
    EXPECT_EQ(camAt(), before);
    engine.input().fingerMove(0, Vec2(420, 240));
    // This 200 pixel move shares a frame with the first finger's 10 pixels. Only the 10 may count,
    // giving -0.5 in x and exactly nothing in z.
    engine.input().fingerMove(1, Vec2(100, 100));
    frames(1);
    EXPECT_NEAR(camAt().x - before.x, -10.f * 3.f / 60.f, 1e-5f);
    EXPECT_EQ(camAt().z, before.z);
    EXPECT_FALSE(drag->secondTouchDragging());
}

TEST_F(TouchCameraTest, TwoFingersTogetherPanByTheSecondFinger) {
    engine.input().fingerDown(0, Vec2(400, 240));
    engine.input().fingerDown(1, Vec2(500, 240));
    frames(1);
    engine.input().fingerMove(0, Vec2(380, 240));
    engine.input().fingerMove(1, Vec2(500, 200));
    frames(1);
    EXPECT_TRUE(drag->secondTouchDragging());
    EXPECT_FALSE(drag->firstTouchDragging());
    // The first finger's 20 pixels to the left would have given +1 in x if it were added in. The
    // second finger's 40 pixels down give z = 2.
    EXPECT_NEAR(camAt().x, 0.f, 1e-6f);
    EXPECT_NEAR(camAt().z, 40.f * 3.f / 60.f, 1e-5f);
}

// ---- in the gameplay scene

class ViewTest : public test::FlowTest {
  protected:
    void enterJoystickLevel() {
        prefs().setFlag("isJoystick", true);
        enterPlayedLevel(1, 1);
        pad = find("Left Pad");
        ASSERT_NE(pad, nullptr);
    }
    // Usable only after enterJoystickLevel has set pad.
    ScreenPicture& padPicture() const { return *pad->getComponent<ScreenPicture>(); }
    Vec3 cameraAt() const { return find("Camera1")->transform().position(); }

    GameObject* pad = nullptr;
};

TEST_F(ViewTest, OnA1280x720ScreenThePadFillsItsRectangleAndTheJoystickReadsTouchesThere) {
    // The size is set before the level is entered, so the pad's first layout already sees it.
    engine.input().setScreenSize(1280, 720);
    enterJoystickLevel();
    const Rect expected{96, 75, 214, 201};
    EXPECT_EQ(padPicture().pixelInset, expected);
    // The widget's rectangle must agree with the picture's inset, or touches would be read
    // somewhere other than where the pad is drawn.
    const Rect w = pad->getComponent<Widget>()->screenRect();
    EXPECT_NEAR(w.x, 96.f, 1e-3f);
    EXPECT_NEAR(w.y, 75.f, 1e-3f);
    EXPECT_NEAR(w.w, 214.f, 1e-3f);
    EXPECT_NEAR(w.h, 201.f, 1e-3f);
    EXPECT_EQ(padPicture().texture, "pad");

    // A finger near the right edge of the pad, outside where a height-only layout would end.
    engine.input().fingerDown(3, Vec2(300, 175));
    frames(1);
    EXPECT_EQ(padPicture().texture, "pad_pressed");
    // The pad's centre is at x = 96 + 107 = 203, so the finger is 97 of 107 pixels towards the
    // right edge, about 0.91.
    EXPECT_GT(engine.input().joystick().x, 0.9f);
    engine.input().fingerUp(3);
    frames(1);
    EXPECT_EQ(padPicture().texture, "pad");
    // The picture is back after one frame; the stick is checked for rest one frame later.
    frames(1);
    EXPECT_EQ(engine.input().joystick(), Vec2(0.f));

    // A window that changes size gets the pad laid out again.
    engine.input().setScreenSize(800, 480);
    frames(1);
    EXPECT_EQ(padPicture().pixelInset, (Rect{60, 50, 134, 134}));
}

TEST_F(ViewTest, ATouchOffThePadKeepsItsPicture) {
    engine.input().setScreenSize(1280, 720);
    enterJoystickLevel();
    // The pad spans x 96 to 310 and y 75 to 276, so this point is well outside it.
    engine.input().fingerDown(0, Vec2(900, 500));
    frames(1);
    EXPECT_EQ(padPicture().texture, "pad");
}

TEST_F(ViewTest, TwoFingersDragTheCameraInTheLookAroundViewAndItsBackButtonReturnsIt) {
    engine.input().setScreenSize(1280, 720);
    enterPlayedLevel(1, 1);
    const Vec3 start = cameraAt();
    ASSERT_TRUE(click("look_btn"));
    frames(1);
    EXPECT_TRUE(active("Panel_dragView"));
    EXPECT_FALSE(GamePlayScript::levelCompleted_stop_movement);  // the world runs on

    engine.input().fingerDown(0, Vec2(600, 400));
    engine.input().fingerDown(1, Vec2(700, 400));
    // Both fingers rest for a frame, so the first step of the loop is measured from where they
    // landed.
    frames(1);
    for (int i = 1; i <= 5; ++i) {
        engine.input().fingerMove(0, Vec2(600 - 20 * i, 400 - 10 * i));
        engine.input().fingerMove(1, Vec2(700 - 20 * i, 400 - 10 * i));
        frames(1);
    }
    const Vec3 dragged = cameraAt();
    // Five steps of 20 and 10 pixels add up to 100 and 50. The scene's camera pans 1/60 unit per
    // pixel, a sensitivity of 1, against 3 in the tests on a bare component.
    EXPECT_NEAR(dragged.x - start.x, 100.f / 60.f, 1e-4f);
    EXPECT_NEAR(dragged.z - start.z, 50.f / 60.f, 1e-4f);
    engine.input().fingerUp(0);
    engine.input().fingerUp(1);
    frames(2);

    ASSERT_TRUE(click("Panel_dragView/BackBu"));
    frames(1);
    // Exact equality, because the saved position is put back rather than the drag being undone in
    // steps.
    EXPECT_EQ(cameraAt(), start);
    EXPECT_FALSE(active("Panel_dragView"));
    EXPECT_FALSE(GamePlayScript::levelCompleted_stop_movement);
    // Closed, the view no longer drags.
    engine.input().fingerDown(0, Vec2(600, 400));
    frames(1);
    engine.input().fingerMove(0, Vec2(500, 300));
    frames(1);
    EXPECT_EQ(cameraAt(), start);
}

TEST_F(ViewTest, TheBackKeyClosesTheViewAndThePauseOpensOverTheReturnedCamera) {
    enterPlayedLevel(1, 1);
    const Vec3 start = cameraAt();
    ASSERT_TRUE(click("look_btn"));
    frames(1);
    engine.input().fingerDown(0, Vec2(400, 240));
    frames(1);
    engine.input().fingerMove(0, Vec2(300, 240));
    frames(1);
    // Without a real move first, the later check that the camera returned would pass for a camera
    // that never left.
    ASSERT_NE(cameraAt(), start);
    engine.input().fingerUp(0);
    // A single press has to do both jobs: close the view with the camera back in place, then open
    // the pause.
    engine.input().pressBack();
    frames(2);
    EXPECT_FALSE(active("Panel_dragView"));
    EXPECT_EQ(cameraAt(), start);
    EXPECT_TRUE(active("Panel_pausePrompt"));
    EXPECT_TRUE(GamePlayScript::levelCompleted_stop_movement);  // the pause holds the world now
}

TEST_F(ViewTest, TheViewDoesNotOpenOverAWorldThatIsAlreadyHeld) {
    enterPlayedLevel(1, 1);
    GamePlayScript::holdWorld("a panel");
    engine.ui().click(*find("look_btn")->getComponent<Button>());
    frames(1);
    EXPECT_FALSE(active("Panel_dragView"));
    EXPECT_TRUE(GamePlayScript::levelCompleted_stop_movement);
    // The release names the same holder as the hold. The flag drops at once, which shows that the
    // refused click left no hold of its own.
    GamePlayScript::releaseWorld("a panel");
    EXPECT_FALSE(GamePlayScript::levelCompleted_stop_movement);  // the view holds nothing
}

TEST_F(ViewTest, TheScenesFadePlaneClearsInTheFirstSecondAndNeverBlocks) {
    enterLevel(1, 1);
    GameObject* plane = find("FadePlane");
    ASSERT_NE(plane, nullptr);
    // With no collider, physics queries have nothing to hit on the plane.
    EXPECT_EQ(plane->getComponent<Collider>(), nullptr);
    seconds(1.1f);
    // Alpha must land on exactly zero, not merely come close.
    EXPECT_EQ(plane->getComponent<MeshRenderer>()->material.color.a, 0.f);
    EXPECT_EQ(plane->transform().position().y, -3.f);
}

TEST_F(ViewTest, TheCameraFindsTheBurglarWhenItStarts) {
    // The gameplay camera starts before the level content exists, so a fresh one shows the rule.
    enterPlayedLevel(1, 1);
    GameObject* cam = engine.createObject("cam2");
    auto* follow = cam->addComponent<cameraMovement>();
    frames(1);
    ASSERT_NE(follow->target(), nullptr);
    EXPECT_EQ(follow->target()->tag(), "Player");
    // Finding the target does not move the camera in that first frame; it is still at the origin.
    EXPECT_EQ(cam->transform().position(), Vec3(0.f));
}

}  // namespace
}  // namespace qb
