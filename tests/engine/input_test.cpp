// The finger model: touch phases, the pointer, the back key and the joystick's finger.
#include <gtest/gtest.h>

#include "platform/input.h"

namespace qb {
namespace {

// Returns null when the finger has no touch in this frame. The tests fetch the pointer again after
// each beginFrame instead of keeping it across frames.
const Touch* touchOf(const Input& in, int id) {
    for (const Touch& t : in.touches())
        if (t.fingerId == id) return &t;
    return nullptr;
}

TEST(InputTouches, PhasesFollowDownMoveHoldAndUp) {
    Input in;
    // Finger events only take effect in the phases at the next beginFrame, so each step of these
    // tests is events first, then beginFrame, then checks.
    in.fingerDown(0, {100, 50});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].deltaPosition, Vec2(0.f));

    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);

    in.fingerMove(0, {130, 40});
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: (130 - 100, 40 - 50) = (30, -10).
    EXPECT_EQ(in.touches()[0].deltaPosition, Vec2(30, -10));
    EXPECT_EQ(in.touches()[0].position, Vec2(130, 40));

    in.fingerUp(0);
    in.beginFrame();
    // A lifted finger stays in the list for one frame as Ended, so that readers can see the
    // release, and is dropped by the next beginFrame.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);

    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, TapBetweenTwoFramesIsStillSeen) {
    Input in;
    in.fingerDown(3, {10, 10});
    // Down and up arrive before any frame. The touch is spread over two frames, Began and then
    // Ended, so a quick tap is not lost.
    in.fingerUp(3);
    in.beginFrame();
    ASSERT_NE(touchOf(in, 3), nullptr);
    EXPECT_EQ(touchOf(in, 3)->phase, TouchPhase::Began);
    in.beginFrame();
    ASSERT_NE(touchOf(in, 3), nullptr);
    EXPECT_EQ(touchOf(in, 3)->phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, TwoFingersKeepTheirOwnPhases) {
    Input in;
    in.fingerDown(0, {10, 10});
    in.beginFrame();
    in.fingerDown(1, {200, 200});
    in.fingerMove(0, {12, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(touchOf(in, 0)->phase, TouchPhase::Moved);
    EXPECT_EQ(touchOf(in, 1)->phase, TouchPhase::Began);
    in.fingerUp(0);
    in.beginFrame();
    EXPECT_EQ(touchOf(in, 0)->phase, TouchPhase::Ended);
    // Finger 1 had no event since the last frame, so it turns from Began to Stationary although
    // the other finger changed.
    EXPECT_EQ(touchOf(in, 1)->phase, TouchPhase::Stationary);
}

TEST(InputPointer, HeldWhileAFingerIsDownAndStaysWhereItLifted) {
    Input in;
    EXPECT_FALSE(in.mouseButton());
    in.fingerDown(0, {40, 60});
    in.beginFrame();
    EXPECT_TRUE(in.mouseButton());
    EXPECT_EQ(in.mousePosition(), Vec2(40, 60));

    in.fingerDown(1, {300, 300});  // a second finger does not take the pointer
    in.fingerMove(0, {50, 70});
    in.beginFrame();
    EXPECT_EQ(in.mousePosition(), Vec2(50, 70));

    in.fingerUp(0);
    in.beginFrame();  // the first finger ended: the one still held is the pointer now
    EXPECT_TRUE(in.mouseButton());
    // The pointer jumps to where finger 1 was put down, since that finger has not moved since.
    EXPECT_EQ(in.mousePosition(), Vec2(300, 300));

    in.fingerUp(1);
    in.beginFrame();
    EXPECT_FALSE(in.mouseButton());  // the ended touch no longer holds the button
    // With no finger left, the pointer keeps its last position instead of going back to the
    // origin.
    EXPECT_EQ(in.mousePosition(), Vec2(300, 300));
    in.beginFrame();
    EXPECT_EQ(in.mousePosition(), Vec2(300, 300));
}

TEST(InputBackKey, DownInExactlyOneFrame) {
    Input in;
    in.pressBack();
    in.beginFrame();
    EXPECT_TRUE(in.backKeyDown());
    in.beginFrame();
    EXPECT_FALSE(in.backKeyDown());
}

TEST(InputJoystick, KeyJoystickHoldsAFingerOnThePadUntilItIsCentredAgain) {
    Input in;
    in.setScreenSize(800, 480);
    in.setPadCentre({127, 117});
    // The deflection shows up both as the joystick value and as a touch with its own finger id,
    // placed off the pad's centre: right for positive x, lower y for negative y.
    in.setJoystick({0.5f, -1.f});
    in.beginFrame();
    EXPECT_EQ(in.joystick(), Vec2(0.5f, -1.f));
    const Touch* t = touchOf(in, Input::kJoystickFinger);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    EXPECT_EQ(in.touchCount(), 1);
    // On the pad, pushed along the deflection.
    EXPECT_GT(t->position.x, 127.f);
    EXPECT_LT(t->position.y, 117.f);

    // Setting the same value again is no movement, so the touch becomes Stationary and not Moved
    // or Began.
    in.setJoystick({0.5f, -1.f});
    in.beginFrame();
    EXPECT_EQ(touchOf(in, Input::kJoystickFinger)->phase, TouchPhase::Stationary);

    // A zero deflection lifts the finger: one frame of Ended, then no touch, just as with a real
    // finger.
    in.setJoystick({0.f, 0.f});
    in.beginFrame();
    EXPECT_EQ(in.joystick(), Vec2(0.f));
    ASSERT_NE(touchOf(in, Input::kJoystickFinger), nullptr);
    EXPECT_EQ(touchOf(in, Input::kJoystickFinger)->phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputJoystick, PadValueReadsUnlessAKeyHoldsTheJoystick) {
    Input in;
    in.setPadJoystick({-0.25f, 0.75f});
    EXPECT_EQ(in.joystick(), Vec2(-0.25f, 0.75f));
    // The key value wins while it is not zero. The pad's value is kept underneath and reads again
    // once the key value is back at zero.
    in.setJoystick({1.f, 0.f});
    EXPECT_EQ(in.joystick(), Vec2(1.f, 0.f));
    in.setJoystick({0.f, 0.f});
    EXPECT_EQ(in.joystick(), Vec2(-0.25f, 0.75f));
    in.setJoystick({3.f, -2.f});  // held beyond the rim reads the rim
    // Each axis is limited to 1 by itself, so (3, -2) gives (1, -1). Scaling the vector to length
    // 1 would give about (0.83, -0.55).
    EXPECT_EQ(in.joystick(), Vec2(1.f, -1.f));
}

}  // namespace
}  // namespace qb
