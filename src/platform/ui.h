#pragma once
// The UI toolkit, as data: widgets laid out in a virtual 800 x 480 screen, labels, sprites, buttons,
// sliders, scroll views and screen pictures, with hit testing and click delivery. Drawing is the desktop
// layer's job; everything it needs to draw is here.
#include <string>

#include "platform/object.h"

namespace qb {

class Engine;

inline constexpr float kVirtualWidth = 800.f;
inline constexpr float kVirtualHeight = 480.f;

// Screen rectangle in pixels, origin at the bottom left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Placement of a UI element. `anchor` is a point of the parent widget's rectangle (or of the screen for a
// top widget) in 0..1; `offset` moves from it in virtual pixels; `pivot` is the point of the element placed
// there. Virtual pixels scale with the screen height, so the layout keeps its proportions and the anchors
// keep elements at the screen's edges on wide screens. The object's local scale (x, y) scales the element
// (a negative x mirrors it). Children draw above their parent; `depth` orders siblings.
class Widget : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset{0.f};
    Vec2 size{100.f, 40.f};
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    Color color;  // tint and alpha of the element and its children

    // Where the element is on the real screen now.
    Rect screenRect() const;
};

enum class TextAlign { Left, Center, Right };

class Label : public Component {
public:
    std::string text;
    float fontSize = 24.f;  // virtual pixels
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Typewriter effect: while on, the text appears this many characters per second from when it was set.
    float typewriterRate = 0.f;
    void setText(std::string t);
    // The part of the text shown now (all of it without the typewriter effect).
    std::string visibleText() const;

protected:
    bool wantsTick() const override { return typewriterRate > 0.f; }
    void tick(float dt, float unscaledDt) override;

private:
    float typed_ = 0.f;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Sprite : public Component {
public:
    std::string sprite;  // a named picture of the drawing layer
    Color color;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;
};

// A click names a method to call on a target object (its own object when unset). The button reacts only
// while its object is active and its BoxCollider (the hit box) is enabled.
class Button : public Component {
public:
    Ref<GameObject> target;
    std::string method;
    bool pressed() const { return pressed_; }

    // Whether a click would be taken now.
    bool reacts() const;

private:
    friend class Ui;
    bool pressed_ = false;
};

class Slider : public Component {
public:
    float value = 1.f;  // 0..1
    Ref<GameObject> target;
    std::string method;  // called after a drag changes the value
};

// Clips its children to its own rectangle and moves them by the scroll offset (virtual pixels).
class ScrollView : public Component {
public:
    Vec2 scrollOffset{0.f};
    Vec2 contentSize{0.f};
    bool vertical = true;
};

// A picture placed by a pixel rectangle of the real screen, with a hit test.
class ScreenPicture : public Component {
public:
    Rect pixelInset;
    std::string texture;
    Color color;
    bool hitTest(Vec2 screenPoint) const { return pixelInset.contains(screenPoint); }
};

// The on-screen joystick's pad. While a finger that went down on it is held, it writes the knob's
// deflection (-1..1 per axis, within the pad's radius) to the input's joystick and moves the knob object.
class TouchJoystick : public Component {
public:
    Ref<GameObject> knob;

protected:
    bool wantsTick() const override { return true; }
    void tick(float dt, float unscaledDt) override;

private:
    int finger_ = -1;
};

// Hit tests and click delivery, run by the engine in the input phase of each frame.
class Ui {
public:
    explicit Ui(Engine& engine) : engine_(engine) {}

    // The name of the object of the last clicked button; set before the click is delivered.
    static std::string BtnName;

    // The topmost reacting button under a screen point, or null.
    Button* buttonAt(Vec2 screenPoint) const;
    // Clicks a button as a tap would: sets BtnName and delivers the click. False when it does not react.
    bool click(Button& button);
    // Finds the active object by name and clicks its button (used by input scripts).
    bool clickByName(const std::string& name);
    // A finger that goes down and comes up on the same button clicks it; a finger on a slider drags it.
    void processInput();

private:
    Engine& engine_;
    Ref<Button> pressed_;
    int pressedFinger_ = -1;
    Ref<Slider> dragging_;
};

}  // namespace qb
