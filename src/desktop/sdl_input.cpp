/*
 * Turns SDL's events, held keys and game pad into the engine's finger, joystick and text calls.
 * handle takes the events one by one, updateJoystick polls the keys and the stick, and release
 * lifts the fingers still down. All of them go through InputFeed, which hands each call to the
 * engine's input and then to the recorder, if there is one, so both get the same calls in the same
 * order. The members remember what the engine was last told, so that a finger put down is lifted
 * once and an unchanged joystick is not sent again.
 */
#include "desktop/sdl_input.h"

#include <cmath>

#include "desktop/recorder.h"

namespace qb {

namespace {
// Mouse, touches and keys use separate finger numbers, so they can be down together without
// lifting one another.
constexpr int kMouseFinger = 0;
constexpr int kKeyFinger = 9;       // the finger the keys hold in the touch scheme
constexpr int kLastFinger = 8;      // touch-screen fingers 1..8; input scripts number fingers 0..9
constexpr float kKeyReach = 150.f;  // pixels ahead of the burglar that the keys' finger rests

// Touch positions are kept to 1/100 pixel, so a recording writes them exactly as they were fed.
float hundredths(float v) {
    // For example 123.456 becomes 12345.6, rounds to 12346 and gives 123.46.
    return std::round(v * 100.f) / 100.f;
}
}  // namespace

void InputFeed::screen(int w, int h) {
    in_.setScreenSize(w, h);
    if (rec_) rec_->screen(w, h);
}

void InputFeed::down(int finger, Vec2 pos) {
    in_.fingerDown(finger, pos);
    if (rec_) rec_->fingerDown(finger, pos);
}

void InputFeed::move(int finger, Vec2 pos) {
    in_.fingerMove(finger, pos);
    if (rec_) rec_->fingerMove(finger, pos);
}

void InputFeed::up(int finger) {
    in_.fingerUp(finger);
    if (rec_) rec_->fingerUp(finger);
}

void InputFeed::joystick(Vec2 v) {
    in_.setJoystick(v);
    if (rec_) rec_->joystick(v);
}

void InputFeed::back() {
    in_.pressBack();
    if (rec_) rec_->back();
}

void InputFeed::typeText(const std::string& utf8) {
    in_.typeText(utf8);
    if (rec_) rec_->typeText(utf8);
}

void InputFeed::eraseText(int count) {
    in_.eraseText(count);
    if (rec_) rec_->eraseText(count);
}

void SdlInput::setTyping(bool typing) {
    // SDL is told only of a change, so repeated calls with the same value do not restart text
    // input.
    if (typing == typing_) return;
    typing_ = typing;
    typing ? SDL_StartTextInput() : SDL_StopTextInput();
}

void InputFeed::focusLost() {
    in_.loseFocus();
    if (rec_) rec_->focusLost();
}

SdlInput::~SdlInput() {
    if (pad_) SDL_GameControllerClose(pad_);
}

Vec2 SdlInput::pixel(float x, float y, Vec2 drawable, Vec2 window) const {
    // Scales window units to drawable pixels, which differ on high-density screens. In an 800 x
    // 600 window with a 1600 x 1200 drawable, the point (100, 50) becomes (200, 1100). The max
    // avoids a division by zero for a window without size.
    const Vec2 s = drawable / glm::max(window, Vec2(1.f));
    // Engine pixels count from the bottom left.
    return {x * s.x, drawable.y - y * s.y};
}

void SdlInput::handle(const SDL_Event& e, Vec2 drawable, Vec2 window, InputFeed& feed) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; those are skipped, or one touch would
            // count as two fingers.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                !mouseHeld_) {
                mouseHeld_ = true;
                feed.down(kMouseFinger, pixel(static_cast<float>(e.button.x),
                                              static_cast<float>(e.button.y), drawable, window));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseHeld_ && e.motion.which != SDL_TOUCH_MOUSEID)
                feed.move(kMouseFinger, pixel(static_cast<float>(e.motion.x),
                                              static_cast<float>(e.motion.y), drawable, window));
            break;
        case SDL_MOUSEBUTTONUP:
            // release clears mouseHeld_, so a button let go after it sends no second up.
            if (e.button.button == SDL_BUTTON_LEFT && mouseHeld_) {
                mouseHeld_ = false;
                feed.up(kMouseFinger);
            }
            break;
        case SDL_FINGERDOWN: {
            if (fingers_.count(e.tfinger.fingerId)) break;
            // Finds the lowest free number: with 1 and 3 taken, 1 is refused and 2 is kept. With
            // all eight taken id reaches 9 and the touch is dropped; its later motion and up find
            // no entry and are ignored as well.
            int id = 1;
            for (bool taken = true; taken && id <= kLastFinger;) {
                taken = false;
                for (auto& [sdl, f] : fingers_) taken = taken || f == id;
                if (taken) ++id;
            }
            if (id > kLastFinger) break;  // more fingers than the game follows
            fingers_[e.tfinger.fingerId] = id;
            // SDL gives touches as fractions of the window from the top left, so y is flipped:
            // 0.25 on a drawable 800 high is 600 from the bottom.
            feed.down(id, {hundredths(e.tfinger.x * drawable.x),
                           hundredths((1.f - e.tfinger.y) * drawable.y)});
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                feed.move(it->second, {hundredths(e.tfinger.x * drawable.x),
                                       hundredths((1.f - e.tfinger.y) * drawable.y)});
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                feed.up(it->second);
                fingers_.erase(it);
            }
            break;
        case SDL_KEYDOWN:
            // A held key repeats, and only its first press may go back. Backspace below takes the
            // repeats too, so holding it keeps erasing.
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                feed.back();
            if (typing_ && e.key.keysym.sym == SDLK_BACKSPACE) feed.eraseText(1);
            break;
        case SDL_TEXTINPUT:
            if (typing_) feed.typeText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // One pad is followed at a time; others are passed over while it is open.
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here which is an instance id, whereas the added event carries a device index, so the
            // open pad is asked for its own id to compare.
            if (pad_ && SDL_GameControllerGetJoystick(pad_) &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
                e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                feed.back();
            break;
        default:
            break;
    }
}

Vec2 SdlInput::stick() const {
    if (!pad_) return Vec2(0.f);
    auto axis = [&](SDL_GameControllerAxis a) {
        return static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.f;
    };
    // Screen up is the stick pushed away (negative y on the device).
    Vec2 v(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY));
    // Beyond the dead zone the length is stretched to start from 0, so the walk does not jump at
    // its edge. With a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5. The min holds
    // corners, where the raw length can pass 1, to the circle.
    const float len = glm::length(v);
    if (len < kDeadZone)
        v = Vec2(0.f);
    else
        v *= std::min(1.f, (len - kDeadZone) / (1.f - kDeadZone)) / len;
    auto held = [&](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(pad_, b) != 0;
    };
    // A pressed direction replaces its own axis only; the other keeps the stick's value.
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) v.x = -1.f;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) v.x = 1.f;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP)) v.y = 1.f;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) v.y = -1.f;
    return v;
}

void SdlInput::updateJoystick(InputFeed& feed, bool joystickScheme, std::optional<Vec2> walker) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    Vec2 keys(0.f);
    // While a text field is open, letters such as W and A are text, not steps. The pad still
    // steers.
    if (typing_) k = nullptr;
    // Opposite keys cancel out; when nothing remains the stick decides, which also keeps normalize
    // from a zero vector.
    if (k && (k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT])) keys.x -= 1.f;
    if (k && (k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT])) keys.x += 1.f;
    if (k && (k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP])) keys.y += 1.f;
    if (k && (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN])) keys.y -= 1.f;
    // Keys push the stick fully; a diagonal stays on the pad's circle, as a thumb would.
    Vec2 v = keys != Vec2(0.f) ? glm::normalize(keys) : stick();
    v = glm::clamp(v, Vec2(-1.f), Vec2(1.f));
    // Each scheme lets go of what the other may have left held: the joystick is zeroed here, the
    // keys' finger is lifted further down. Without that, a change of scheme in mid-walk would
    // leave the old input pressed.
    if (!joystickScheme) {
        // Touch-to-walk reads no joystick: the keys hold a finger just ahead of the burglar in
        // their direction, so it turns and walks there as it would after a finger.
        if (joystick_ != Vec2(0.f)) feed.joystick(joystick_ = Vec2(0.f));
        // The finger is placed anew on each call, so it stays ahead as the burglar walks: from
        // (400, 300) with v (1, 0) it rests at (550, 300). With no direction or no walker it is
        // lifted.
        const bool steer = v != Vec2(0.f) && walker;
        if (steer) {
            const Vec2 at = *walker + v * kKeyReach;
            if (keyFingerHeld_)
                feed.move(kKeyFinger, at);
            else
                feed.down(kKeyFinger, at);
        } else if (keyFingerHeld_) {
            feed.up(kKeyFinger);
        }
        keyFingerHeld_ = steer;
        return;
    }
    if (keyFingerHeld_) {
        feed.up(kKeyFinger);
        keyFingerHeld_ = false;
    }
    // Only a change is sent, which also keeps a recording free of repeats.
    if (v != joystick_) {
        joystick_ = v;
        feed.joystick(v);
    }
}

// Clears each mark along with its up, so an up event that comes later finds nothing to lift. The
// joystick is left as it was.
void SdlInput::release(InputFeed& feed) {
    if (mouseHeld_) {
        mouseHeld_ = false;
        feed.up(kMouseFinger);
    }
    for (auto& [sdl, f] : fingers_) feed.up(f);
    fingers_.clear();
    if (keyFingerHeld_) {
        feed.up(kKeyFinger);
        keyFingerHeld_ = false;
    }
}

}  // namespace qb
