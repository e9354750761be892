#pragma once
// The input model. A driver (the desktop window, the headless runner's script, a test) feeds raw events
// between frames; the engine turns them into this frame's touches at the start of each frame.
#include <vector>

#include "platform/math.h"

namespace qb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};  // pixels, origin at the bottom left
    Vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // ---- what the game reads during a frame
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Primary mouse button held (a finger also holds it, as on phones).
    bool mouseButton() const { return mouseHeld_; }
    Vec2 mousePosition() const { return pointer_; }
    // The back key went down in this frame.
    bool backKeyDown() const { return backThisFrame_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // The on-screen joystick control, -1..1 per axis (x right, y up). Reads (0, 0) unless a finger (or a key,
    // or a script) holds it.
    Vec2 joystick() const { return joystick_; }

    // ---- what drivers feed, between frames
    void setScreenSize(int w, int h);
    void fingerDown(int id, Vec2 pos);
    void fingerMove(int id, Vec2 pos);
    void fingerUp(int id);
    void pressBack();
    // A joystick held by something that is not a finger on the pad (keys, gamepad, script). While it is off
    // centre a finger is held on the pad as well, as a thumb on a phone's pad would be.
    void setJoystick(Vec2 v);
    // Written by the on-screen pad while a finger drags it.
    void setPadJoystick(Vec2 v) { padJoystick_ = v; }
    // The pad's centre in pixels, where a key-held joystick puts its finger.
    void setPadCentre(Vec2 p) { padCentre_ = p; }

    // ---- engine side
    // Turns the events fed since the last frame into this frame's touches and phases.
    void beginFrame();

    static constexpr int kJoystickFinger = 99;

private:
    struct Finger {
        int id;
        Vec2 pos, prev;
        bool down, up, moved;
    };
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    Vec2 pointer_{0.f};
    bool mouseHeld_ = false;
    bool backPending_ = false, backThisFrame_ = false;
    int width_ = 800, height_ = 480;
    Vec2 joystick_{0.f}, keyJoystick_{0.f}, padJoystick_{0.f}, padCentre_{0.f};
    bool keyFingerHeld_ = false;
};

}  // namespace qb
