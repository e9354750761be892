#pragma once
// The input model. A driver (the desktop window, the headless runner's script, a test) feeds raw
// events between frames; the engine turns them into this frame's touches at the start of each
// frame.
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace qb {

// What a keyboard did to text: typed characters (UTF-8), or the erase key pressed `erase` times.
struct TextEdit {
    std::string typed;
    int erase = 0;
    bool operator==(const TextEdit&) const = default;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};  // pixels, origin at the bottom left
    Vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

// Each held finger is one touch. Its phase is Began in the first frame after it went down, Moved
// when it moved since the last frame, Stationary otherwise, and Ended in the frame after it came
// up; an ended touch is reported once and then dropped. A finger that goes down and up between two
// frames is still seen: Began in one frame, Ended in the next.
// Pixels kept clear at each edge of the screen.
struct SafeAreaInsets {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    bool operator==(const SafeAreaInsets&) const = default;
};

// "L,T,R,B": four pixel counts of 0 or more, as `--safe-area` and the setting display.safe_area
// give them; empty for anything else. An empty text is no insets.
std::optional<SafeAreaInsets> parseSafeArea(const std::string& text);

class Input {
  public:
    // ---- what the game reads during a frame
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Primary mouse button held: true while any finger is held, as on phones (an ended touch no
    // longer holds it).
    bool mouseButton() const { return mouseHeld_; }
    // The pointer follows the oldest held finger and stays where the last one lifted.
    Vec2 mousePosition() const { return pointer_; }
    // The back key went down since the last frame (true in one frame per press).
    bool backKeyDown() const { return backThisFrame_; }
    // The behaviour that answers the back key takes it, so nothing later in the frame answers the
    // same press too.
    void takeBackKey() { backThisFrame_ = false; }
    // The application went to the background (the window lost focus) since the last frame.
    bool focusLost() const { return focusLostThisFrame_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // The screen's safe-area insets in pixels (cut-outs, rounded corners, system bars): what the
    // UI and the level view keep clear of. The background and covers still reach the edges.
    const SafeAreaInsets& safeArea() const { return safeArea_; }
    // The on-screen joystick control, -1..1 per axis (x right, y up): the key/gamepad/script value
    // while that is off centre, else the on-screen pad's. Reads (0, 0) unless something holds it.
    Vec2 joystick() const;
    // Typing since the last frame, in order; the UI toolkit gives it to the focused text field.
    const std::vector<TextEdit>& textEdits() const { return edits_; }

    // ---- what drivers feed, between frames
    // Sizes below 1 pixel are taken as 1.
    void setScreenSize(int w, int h);
    // Negative insets are taken as 0.
    void setSafeArea(SafeAreaInsets insets);
    // Down on a finger that is already held moves it; move and up of an unknown finger are ignored.
    void fingerDown(int id, Vec2 pos);
    void fingerMove(int id, Vec2 pos);
    void fingerUp(int id);
    void pressBack();
    void typeText(const std::string& utf8);
    void eraseText(int count = 1);
    void loseFocus();
    // A joystick held by something that is not a finger on the pad (keys, gamepad, script). While
    // it is off centre the finger kJoystickFinger is held on the pad as well (at the pad's centre,
    // pushed kJoystickFingerReach of the screen height along the deflection), as a thumb on a
    // phone's pad would be; back at centre, that finger lifts.
    void setJoystick(Vec2 v);
    // Written by the on-screen pad while a finger drags it.
    void setPadJoystick(Vec2 v) { padJoystick_ = v; }
    // The pad's centre in pixels, where a key-held joystick puts its finger. Until a pad tells it,
    // the centre of the standard left pad's place on this screen.
    void setPadCentre(Vec2 p);
    Vec2 padCentre() const;

    // ---- engine side
    // Turns the events fed since the last frame into this frame's touches and phases.
    void beginFrame();

    static constexpr int kJoystickFinger = 99;
    static constexpr float kJoystickFingerReach = 0.1f;

  private:
    struct Finger {
        int id;
        Vec2 pos;       // latest fed position
        Vec2 reported;  // position in the last reported touch
        bool fresh;     // went down since the last frame
        bool lifted;    // came up; reported as Ended next frame
        bool ended;     // reported as Ended; dropped at the next frame
    };
    Finger* finger(int id);
    Vec2 joystickFingerPos() const;

    std::vector<Finger> fingers_;  // in the order they went down
    std::vector<Touch> touches_;
    Vec2 pointer_{0.f};
    bool mouseHeld_ = false;
    bool backPending_ = false, backThisFrame_ = false;
    std::vector<TextEdit> pendingEdits_, edits_;
    bool focusLostPending_ = false, focusLostThisFrame_ = false;
    int width_ = 800, height_ = 480;
    SafeAreaInsets safeArea_;
    Vec2 keyJoystick_{0.f}, padJoystick_{0.f}, padCentre_{0.f};
    bool padCentreSet_ = false;
    bool keyFingerHeld_ = false;
};

}  // namespace qb
