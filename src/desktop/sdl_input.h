#pragma once
// The window's input devices as the engine's input: the mouse as finger 0, touch-screen fingers,
// the back key, and WASD, the arrow keys or a gamepad's left stick as the joystick. Whatever is fed
// can also go to a recorder.
#include <SDL.h>

#include <map>
#include <optional>

#include "platform/input.h"

namespace qb {

class InputRecorder;

// Feeds the engine's input and, when recording, the recorder with the same calls.
class InputFeed {
  public:
    InputFeed(Input& input, InputRecorder* recorder) : in_(input), rec_(recorder) {}
    void screen(int w, int h);
    void down(int finger, Vec2 pos);
    void move(int finger, Vec2 pos);
    void up(int finger);
    void joystick(Vec2 v);
    void back();
    void typeText(const std::string& utf8);
    void eraseText(int count);
    // The window lost focus: the game goes to the background, as a phone app does.
    void focusLost();

  private:
    Input& in_;
    InputRecorder* rec_;
};

class SdlInput {
  public:
    SdlInput() = default;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    // Turns one window event into input. `drawable` is the size in pixels, `window` in the
    // window's own units (they differ on high-density screens).
    void handle(const SDL_Event& e, Vec2 drawable, Vec2 window, InputFeed& feed);
    // After a frame's events: the keys and the gamepad. In the joystick scheme they drive the
    // joystick; in the touch scheme they steer a finger ahead of `walker`, the burglar's screen
    // point (none: no burglar to steer).
    void updateJoystick(InputFeed& feed, bool joystickScheme, std::optional<Vec2> walker);
    // Lets go of everything held (the window lost the focus).
    void release(InputFeed& feed);
    // Whether a text field has the focus: then the keyboard types (SDL's text input is on, the
    // erase key erases) and its keys no longer steer.
    void setTyping(bool typing);

    // Stick values below this are the stick at rest.
    static constexpr float kDeadZone = 0.25f;

  private:
    Vec2 pixel(float x, float y, Vec2 drawable, Vec2 window) const;
    Vec2 stick() const;

    bool mouseHeld_ = false;
    std::map<SDL_FingerID, int> fingers_;  // touch-screen finger -> engine finger 1..9
    SDL_GameController* pad_ = nullptr;
    Vec2 joystick_{0.f};
    bool keyFingerHeld_ = false;
    bool typing_ = false;
};

}  // namespace qb
