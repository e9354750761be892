#pragma once
// Quick builders for UI objects, used by the scene code. Every object they make is in the layer
// kUiLayer and carries a Widget placed by anchor, offset and size (virtual pixels, see Widget);
// the pivot is the centre unless changed afterwards (obj->getComponent<Widget>()->pivot).
// `parent` may be null for a top widget. The returned objects belong to the engine.
#include <string>

#include "platform/math.h"
#include "platform/ui.h"

namespace qb {

class Engine;
class GameObject;

// Points of a rectangle, for anchors and pivots.
namespace anchor {
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1.f};
inline constexpr Vec2 kBottom{0.5f, 0.f};
inline constexpr Vec2 kLeft{0.f, 0.5f};
inline constexpr Vec2 kRight{1.f, 0.5f};
inline constexpr Vec2 kTopLeft{0.f, 1.f};
inline constexpr Vec2 kTopRight{1.f, 1.f};
inline constexpr Vec2 kBottomLeft{0.f, 0.f};
inline constexpr Vec2 kBottomRight{1.f, 0.f};
}  // namespace anchor

// What to build, by named fields: `makeLabel(e, parent, {.name = "title", .anchor = anchor::kTop,
// .offset = Vec2(0.f, -9.f), .size = Vec2(280.f, 16.f), .text = "HACKING"})`. Every set starts
// with the placement (name, anchor, offset, size; see Widget); what a caller leaves out is what it
// usually does not set: the anchor is the centre, the offset zero, and the rest default as the
// components they fill do unless a set says otherwise. Every field has an initializer, so leaving
// one out never warns.

// A bare widget (a panel or a group to place children in).
struct WidgetFields {
    std::string name{};
    Vec2 anchor = anchor::kCentre;
    Vec2 offset{0.f};
    Vec2 size{100.f, 40.f};
};
GameObject* makeWidget(Engine& engine, GameObject* parent, const WidgetFields& fields);

// A picture.
struct SpriteFields {
    std::string name{};
    Vec2 anchor = anchor::kCentre;
    Vec2 offset{0.f};
    Vec2 size{100.f, 40.f};
    std::string sprite{};
    Color color{};
};
GameObject* makeSprite(Engine& engine, GameObject* parent, const SpriteFields& fields);

// A text; `size` is the box the text is aligned in.
struct LabelFields {
    std::string name{};
    Vec2 anchor = anchor::kCentre;
    Vec2 offset{0.f};
    Vec2 size{100.f, 40.f};
    std::string text{};
    float fontSize = 24.f;
    Color color{};
    bool bold = false;
    TextAlign align = TextAlign::Center;
};
GameObject* makeLabel(Engine& engine, GameObject* parent, const LabelFields& fields);

// A button: Widget, Sprite, Button and its hit box (an enabled BoxCollider), and a Label (24 px,
// white) when `text` is not empty. A click calls `method` on `target` (the button's own object
// when null); an empty method only sets Ui::BtnName.
struct ButtonFields {
    std::string name{};
    Vec2 anchor = anchor::kCentre;
    Vec2 offset{0.f};
    Vec2 size{100.f, 40.f};
    GameObject* target = nullptr;
    std::string method{};
    std::string sprite = "button";
    std::string text{};
};
GameObject* makeButton(Engine& engine, GameObject* parent, const ButtonFields& fields);

// A horizontal slider at `value` (0..1) with its hit box; each change calls `method` on `target`
// (own object when null).
struct SliderFields {
    std::string name{};
    Vec2 anchor = anchor::kCentre;
    Vec2 offset{0.f};
    Vec2 size{100.f, 40.f};
    float value = 1.f;
    GameObject* target = nullptr;
    std::string method{};
};
GameObject* makeSlider(Engine& engine, GameObject* parent, const SliderFields& fields);

// The on-screen joystick: a square pad of side `side` with a TouchJoystick and a child "knob".
struct TouchJoystickFields {
    std::string name{};
    Vec2 anchor = anchor::kCentre;
    Vec2 offset{0.f};
    float side = 100.f;
    std::string padSprite = "pad";
    std::string knobSprite = "knob";
};
GameObject* makeTouchJoystick(Engine& engine, GameObject* parent,
                              const TouchJoystickFields& fields);

// Makes a widget take hits (an enabled BoxCollider), so a panel's backdrop keeps taps from the
// buttons it covers.
void makeHitBox(GameObject* widget);

}  // namespace qb
