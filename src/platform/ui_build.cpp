#include "platform/ui_build.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace qb {

namespace {
// The object and its Widget, from the placement every spec starts with.
template <class Spec>
GameObject* placed(Engine& engine, GameObject* parent, const Spec& spec, Vec2 size) {
    GameObject* obj = engine.createObject(spec.name, parent);
    // The layer comes first: a hit box added later must never become a physics body.
    obj->setLayer(kUiLayer);
    auto* w = obj->addComponent<Widget>();
    w->anchor = spec.anchor;
    w->offset = spec.offset;
    w->size = size;
    return obj;
}

void addSprite(GameObject* obj, const std::string& sprite, Color color) {
    auto* s = obj->addComponent<Sprite>();
    s->sprite = sprite;
    s->color = color;
}

void addLabel(GameObject* obj, const std::string& text, float fontSize, Color color) {
    auto* l = obj->addComponent<Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->color = color;
}
}  // namespace

GameObject* makeWidget(Engine& engine, GameObject* parent, const WidgetSpec& spec) {
    return placed(engine, parent, spec, spec.size);
}

GameObject* makeSprite(Engine& engine, GameObject* parent, const SpriteSpec& spec) {
    GameObject* obj = placed(engine, parent, spec, spec.size);
    addSprite(obj, spec.sprite, spec.color);
    return obj;
}

GameObject* makeLabel(Engine& engine, GameObject* parent, const LabelSpec& spec) {
    GameObject* obj = placed(engine, parent, spec, spec.size);
    addLabel(obj, spec.text, spec.fontSize, spec.color);
    return obj;
}

void makeHitBox(GameObject* widget) {
    if (!widget->getComponent<BoxCollider>()) widget->addComponent<BoxCollider>();
}

GameObject* makeButton(Engine& engine, GameObject* parent, const ButtonSpec& spec) {
    GameObject* obj = placed(engine, parent, spec, spec.size);
    addSprite(obj, spec.sprite, Color{});
    auto* b = obj->addComponent<Button>();
    b->target = spec.target;
    b->method = spec.method;
    makeHitBox(obj);
    if (!spec.text.empty()) addLabel(obj, spec.text, 24.f, Color{});
    return obj;
}

GameObject* makeSlider(Engine& engine, GameObject* parent, const SliderSpec& spec) {
    GameObject* obj = placed(engine, parent, spec, spec.size);
    addSprite(obj, "slider", Color{});
    auto* s = obj->addComponent<Slider>();
    s->value = spec.value;
    s->target = spec.target;
    s->method = spec.method;
    makeHitBox(obj);
    return obj;
}

GameObject* makeTouchJoystick(Engine& engine, GameObject* parent, const TouchJoystickSpec& spec) {
    GameObject* pad = placed(engine, parent, spec, Vec2(spec.side));
    addSprite(pad, spec.padSprite, Color{});
    GameObject* knob = makeSprite(
        engine, pad, {.name = "knob", .size = Vec2(spec.side * 0.45f), .sprite = spec.knobSprite});
    pad->addComponent<TouchJoystick>()->knob = knob;
    return pad;
}

}  // namespace qb
