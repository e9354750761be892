/*
 * Buffers raw driver events and turns them into one consistent view per frame. Feeding calls
 * change only finger records and pending values; beginFrame() then moves the pending values over,
 * gives each finger its phase and picks the pointer. A key-held joystick goes through the same
 * finger records as a real touch, under its own reserved id.
 */
#include "platform/input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace qb {

Vec2 Input::joystick() const {
    return keyJoystick_ != Vec2(0.f) ? keyJoystick_ : padJoystick_;
}

void Input::setScreenSize(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

// The last number takes the rest of the text, so "1,2,3,4,5" fails: its fourth part is "4,5" and
// parsing stops at the comma. Spaces before a number and trailing characters fail as well.
std::optional<SafeAreaInsets> parseSafeArea(const std::string& text) {
    if (text.empty()) return SafeAreaInsets{};
    float v[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find(',', at) : text.size();
        if (end == std::string::npos) return std::nullopt;
        const std::string part = text.substr(at, end - at);
        const auto [stop, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        if (part.empty() || ec != std::errc() || stop != part.data() + part.size() ||
            !std::isfinite(v[i]) || v[i] < 0.f || v[i] > 16384.f)
            return std::nullopt;
        at = end + 1;
    }
    return SafeAreaInsets{v[0], v[1], v[2], v[3]};
}

void Input::setSafeArea(SafeAreaInsets insets) {
    safeArea_ = {std::max(0.f, insets.left), std::max(0.f, insets.top), std::max(0.f, insets.right),
                 std::max(0.f, insets.bottom)};
}

// An ended finger no longer counts as held, so the same id can go down again as a new touch before
// beginFrame() drops the old record.
Input::Finger* Input::finger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id && !f.ended) return &f;
    return nullptr;
}

void Input::fingerDown(int id, Vec2 pos) {
    if (Finger* f = finger(id)) {
        // Up and down again between two frames: the touch simply goes on.
        f->lifted = false;
        f->pos = pos;
        return;
    }
    fingers_.push_back({id, pos, pos, true, false, false});
}

void Input::fingerMove(int id, Vec2 pos) {
    // A move after the lift is ignored, so the Ended touch keeps the position where the finger
    // came up.
    if (Finger* f = finger(id); f && !f->lifted) f->pos = pos;
}

void Input::fingerUp(int id) {
    if (Finger* f = finger(id)) f->lifted = true;
}

void Input::pressBack() {
    backPending_ = true;
}

void Input::typeText(const std::string& utf8) {
    if (utf8.empty()) return;
    // Only neighbouring edits of the same kind merge, which keeps typing and erasing in order:
    // "a", "b", erase, "c" becomes three edits, "ab", one erase and "c".
    if (!pendingEdits_.empty() && pendingEdits_.back().erase == 0)
        pendingEdits_.back().typed += utf8;
    else
        pendingEdits_.push_back({utf8, 0});
}

void Input::eraseText(int count) {
    if (count <= 0) return;
    if (!pendingEdits_.empty() && pendingEdits_.back().typed.empty())
        pendingEdits_.back().erase += count;
    else
        pendingEdits_.push_back({"", count});
}

void Input::loseFocus() {
    focusLostPending_ = true;
}

void Input::setPadCentre(Vec2 p) {
    padCentre_ = p;
    padCentreSet_ = true;
}

Vec2 Input::padCentre() const {
    if (padCentreSet_) return padCentre_;
    // The left pad sits at (60, 50) with a side of 134 on the 800 x 480 layout.
    return {127.f * width_ / 800.f, 117.f * height_ / 480.f};
}

Vec2 Input::joystickFingerPos() const {
    return padCentre() + keyJoystick_ * (kJoystickFingerReach * height_);
}

void Input::setJoystick(Vec2 v) {
    // Each axis is clamped by itself, so (3, -0.5) becomes (1, -0.5) and a full diagonal stays (1,
    // 1).
    keyJoystick_ = glm::clamp(v, Vec2(-1.f), Vec2(1.f));
    if (keyJoystick_ != Vec2(0.f)) {
        if (keyFingerHeld_) {
            fingerMove(kJoystickFinger, joystickFingerPos());
        } else {
            fingerDown(kJoystickFinger, joystickFingerPos());
            keyFingerHeld_ = true;
        }
    } else if (keyFingerHeld_) {
        fingerUp(kJoystickFinger);
        keyFingerHeld_ = false;
    }
}

void Input::beginFrame() {
    backThisFrame_ = std::exchange(backPending_, false);
    edits_ = std::exchange(pendingEdits_, {});
    focusLostThisFrame_ = std::exchange(focusLostPending_, false);
    // The pad may have moved (new screen size, new scene) since the joystick was set.
    if (keyFingerHeld_) fingerMove(kJoystickFinger, joystickFingerPos());

    // Touches reported as Ended last frame go first, so each is seen in exactly one frame.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch t{f.id, f.pos, f.pos - f.reported, TouchPhase::Stationary};
        // Fresh is tested before lifted: a finger that went down and up between two frames gives
        // Began now and, with lifted still set, Ended in the next frame.
        if (f.fresh) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = Vec2(0.f);
            f.fresh = false;
        } else if (f.lifted) {
            t.phase = TouchPhase::Ended;
            f.ended = true;
        } else if (f.pos != f.reported) {
            t.phase = TouchPhase::Moved;
        }
        f.reported = f.pos;
        touches_.push_back(t);
    }

    mouseHeld_ = false;
    const Touch* pointerTouch = nullptr;
    for (const Touch& t : touches_) {
        if (t.phase == TouchPhase::Ended) continue;
        mouseHeld_ = true;
        pointerTouch = &t;
        break;
    }
    // With no finger held, the pointer takes the oldest ended touch; with no touches at all, it
    // keeps its last position.
    if (!pointerTouch && !touches_.empty()) pointerTouch = &touches_.front();
    if (pointerTouch) pointer_ = pointerTouch->position;
}

}  // namespace qb
