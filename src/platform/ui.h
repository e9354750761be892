#pragma once
// The UI toolkit, as data: widgets laid out in a virtual 800 x 480 screen, labels, sprites,
// buttons, sliders, scroll views and screen pictures, with hit testing and click delivery. Drawing
// is the desktop layer's job; everything it needs to draw is here.
//
// UI objects live in the layer kUiLayer, so physics leaves their hit boxes (BoxColliders) alone.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/shared.h"

namespace qb {

class Engine;
class Input;

inline constexpr float kVirtualWidth = 800.f;
inline constexpr float kVirtualHeight = 480.f;

// Screen rectangle in pixels, origin at the bottom left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

// The part of the screen the UI is laid out in: the screen less its safe-area insets, at least a
// pixel each way.
Rect safeScreenRect(const Input& in);
// Pixels per virtual pixel: the safe area holds at least 800 x 480 virtual pixels, so a layout made
// for 800 x 480 lies whole inside it on every shape (a 4:3 screen is taller in virtual pixels, a
// 20:9 one wider).
float uiScale(const Input& in);

// Placement of a UI element. `anchor` is a point of the parent widget's rectangle (the nearest
// ancestor with a Widget, or the screen for a top widget) in 0..1; `offset` moves from it in
// virtual pixels; `pivot` is the point of the element placed there. A top widget is placed in the
// safe area (`safeScreenRect`), with `uiScale` pixels per virtual pixel, so the layout keeps its
// proportions and the anchors keep elements at the safe area's edges on every screen shape. The
// object's local scale (x, y) scales the element about its pivot, and its children with it; a
// negative scale mirrors the picture but keeps the same rectangle. Children draw above their
// parent; among siblings `depth` orders first, then the order of the children.
class Widget : public Component {
  public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset{0.f};
    Vec2 size{100.f, 40.f};
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    Color color;  // tint and alpha of the element and its children
    // With a hit box, it takes the points outside its rectangle too: nothing drawn below it can
    // be tapped while it is up (a dialog over a menu). What is drawn above it, its own buttons
    // among them, still can.
    bool modal = false;
    // A cover (a page's backdrop, a shade, a flash): drawn and hit over the whole window, safe-area
    // insets included, whatever the screen's shape; its anchor, offset and size do not matter.
    // Its children are laid out as top widgets are, in the safe area, so a page on a cover keeps
    // its corners and edges at the safe area's on every shape.
    bool fillsWindow = false;

    // Where the element is on the real screen now (the whole window for a cover).
    Rect screenRect() const;
    // Pixels per virtual pixel of this element's size (screen scale times the scales on the way).
    Vec2 pixelScale() const;
    // The part of the screen the element may draw and be hit in: the screen, cut down by the
    // rectangles of the scroll views it lies in.
    Rect clipRect() const;
};

enum class TextAlign { Left, Center, Right };

class Label : public Component {
  public:
    std::string text;
    float fontSize = 24.f;  // virtual pixels
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Typewriter effect: while on, the text appears this many characters per second (unscaled
    // time, while the label is active) from when it was set.
    float typewriterRate = 0.f;
    // Sets the text and starts typing it from the beginning.
    void setText(std::string t);
    void restartTypewriter() { typed_ = 0.f; }
    void finishTypewriter();
    // The part of the text shown now (all of it without the typewriter effect). Cuts between
    // UTF-8 characters, never inside one.
    std::string visibleText() const;
    bool typewriterDone() const;

  protected:
    bool ticks() const override { return true; }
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

// A click names a method to call on a target object (its own object when unset). The button
// reacts only while it is enabled, its object is active and its BoxCollider (the hit box) is
// enabled.
class Button : public Component {
  public:
    Ref<GameObject> target;
    std::string method;  // empty: a click only sets Ui::BtnName
    // A finger that went down on the button is held over it.
    bool pressed() const { return pressed_; }

    // Whether a click would be taken now.
    bool reacts() const;

  private:
    friend class Ui;
    bool pressed_ = false;
};

// A finger that goes down on the slider's hit box drags its value along the width of its
// rectangle; each change calls `method` on the target (own object when unset).
class Slider : public Component {
  public:
    float value = 1.f;  // 0..1
    Ref<GameObject> target;
    std::string method;
};

// Clips its children to its own rectangle and moves them by minus the scroll offset (virtual
// pixels): the offset is the point of the content shown at the view's origin.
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

// A one-line text field on an object with a hit box (an enabled BoxCollider). A tap on it gives
// it the focus; a tap anywhere else takes the focus away. While focused, what the keyboard types
// goes into the text of its label (the Label on `label`, or on its own object when unset), and
// the desktop draws a caret after it. While nothing is typed the label shows the placeholder.
class TextField : public Component {
  public:
    Ref<GameObject> label;
    std::string placeholder;
    std::size_t maxLength = 500;  // characters

    // The typed text: the label's text, or "" while it shows the placeholder.
    std::string text() const;
    // Adds characters at the end; control characters and bytes that are not UTF-8 are dropped,
    // and nothing past maxLength is taken.
    void insert(const std::string& utf8);
    // Removes the last character.
    void eraseBack();
    // Has the focus and can take typing (enabled and active).
    bool focused() const;
    Label* target() const;

  private:
    void show(const std::string& typed);
};

// The on-screen joystick's pad (on an object with a Widget). A finger that goes down inside the
// pad's rectangle drives it while it is held: the deflection (finger - centre) / radius, radius
// half the rectangle's smaller side, within the unit circle, goes to the input's pad joystick.
// Released (or switched off), the pad reads zero. The knob object's Widget offset shows the
// input's joystick, whoever holds it.
class TouchJoystick : public Component {
  public:
    Ref<GameObject> knob;
    bool held() const { return finger_ >= 0; }

  protected:
    void handleEnable() override;
    void handleDisable(bool deactivated) override;

  private:
    friend class Ui;
    // Runs in the input phase; adds the finger it follows to `taken`.
    void process(Input& input, std::vector<int>& taken);
    int finger_ = -1;
};

// Hit tests and click delivery, run by the engine in the input phase of each frame.
//
// Hits: every active widget with an enabled BoxCollider is a hit box, inside its clip rectangle
// (a modal one covers the whole screen). The topmost hit box under a point takes the finger; when
// it is not a reacting button (a panel's backdrop, a button switched off) nothing underneath is
// hit, so a panel can shield what it covers.
class Ui {
  public:
    explicit Ui(Engine& engine) : engine_(engine) {}

    // The name of the object of the last clicked button; set before the click is delivered.
    static inline Shared<std::string> BtnName{};

    // Active objects carrying a Widget, bottom first: the order they are drawn in.
    std::vector<GameObject*> drawOrder() const;
    // The topmost reacting button under a screen point, or null.
    Button* buttonAt(Vec2 screenPoint) const;
    // The reacting buttons a finger can reach now, in draw order: each is the topmost button at
    // the centre of its visible part (inside the screen and the scroll views around it), so a
    // button under a panel's backdrop, scrolled away or off the screen is left out.
    std::vector<Button*> tappableButtons() const;
    // Clicks a button as a tap would: sets BtnName and delivers the click. False when it does not
    // react.
    bool click(Button& button);
    // Clicks the button of an active object of that name (or "a/b" path) that reacts (used by
    // input scripts). False when there is none.
    bool clickByName(const std::string& name);
    // The text field that has the focus and takes typing now, or null.
    TextField* focusedField() const;
    // Gives the focus to a field (null: to none).
    void focus(TextField* field) { focused_ = field; }
    // Focuses the text field of an active object of that name (or "a/b" path) as a tap on it
    // would. False when there is none that can take typing.
    bool focusByName(const std::string& name);
    // True while that finger is held after going down on a control: a button (switched off or
    // not), a hit box (a panel that shields what it covers) or an on-screen pad. The whole touch
    // belongs to the UI, so the game never reads it as a touch on the world, even once it slides
    // off the control.
    bool fingerOnControl(int fingerId) const;
    // Pads first; then a finger that goes down and comes up on the same button clicks it (the
    // button shows pressed while the finger is held over it), a finger that goes down on a
    // slider drags it, and one that goes down on a text field focuses it (anywhere else, the
    // focus is lost). One finger works the buttons and sliders at a time; the key joystick's
    // finger never does. Last, the frame's typing goes to the focused field.
    void processInput();

  private:
    friend class TouchJoystick;
    GameObject* hitAt(Vec2 screenPoint) const;
    // The topmost hit box under the point among objects in draw order.
    static GameObject* hitIn(const std::vector<GameObject*>& order, Vec2 screenPoint);
    void release();
    // Keeps controlFingers_ to the fingers of this frame; `padFingers` are those the pads took.
    void noteControlFingers(const Input& input, const std::vector<int>& padFingers);

    Engine& engine_;
    Ref<Button> pressed_;
    int pressedFinger_ = -1;
    Ref<Slider> dragging_;
    int draggingFinger_ = -1;
    Ref<TextField> focused_;
    // The live pads, in the order they came on; kept here so the input phase need not search the
    // world.
    std::vector<Ref<TouchJoystick>> pads_;
    std::vector<int> controlFingers_;  // held fingers that went down on a control
};

}  // namespace qb
