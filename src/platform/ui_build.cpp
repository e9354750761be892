/*
 * Builds UI objects from sets of named fields. Each builder first gets an object with its layer
 * and Widget from one shared template, then adds what its kind needs on top. Buttons and sliders
 * also get a collider through makeHitBox(). The joystick is two objects, and its pad is made first
 * because it is the knob's parent.
 */
#include "platform/ui_build.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace qb {

namespace {
// The object and its Widget, from the placement every set of fields starts with.
template <class Fields>
GameObject* placed(Engine& engine, GameObject* parent, const Fields& fields, Vec2 size) {
    // Size comes as a separate argument because the joystick's fields hold a `side` and no `size`;
    // the other sets pass their own.
    GameObject* obj = engine.createObject(fields.name, parent);
    // The layer comes first: a hit box added later must never become a physics body.
    obj->setLayer(kUiLayer);
    auto* w = obj->addComponent<Widget>();
    w->anchor = fields.anchor;
    w->offset = fields.offset;
    w->size = size;
    return obj;
}

void addSprite(GameObject* obj, const std::string& sprite, Color color) {
    auto* s = obj->addComponent<Sprite>();
    s->sprite = sprite;
    s->color = color;
}

Label* addLabel(GameObject* obj, const std::string& text, float fontSize, Color color) {
    auto* l = obj->addComponent<Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->color = color;
    return l;
}
}  // namespace

GameObject* makeWidget(Engine& engine, GameObject* parent, const WidgetFields& fields) {
    return placed(engine, parent, fields, fields.size);
}

GameObject* makeSprite(Engine& engine, GameObject* parent, const SpriteFields& fields) {
    GameObject* obj = placed(engine, parent, fields, fields.size);
    addSprite(obj, fields.sprite, fields.color);
    return obj;
}

GameObject* makeLabel(Engine& engine, GameObject* parent, const LabelFields& fields) {
    GameObject* obj = placed(engine, parent, fields, fields.size);
    Label* label = addLabel(obj, fields.text, fields.fontSize, fields.color);
    label->bold = fields.bold;
    label->align = fields.align;
    return obj;
}

void makeHitBox(GameObject* widget) {
    // A collider that is already there is kept as it is, so a second call adds nothing.
    if (!widget->getComponent<BoxCollider>()) widget->addComponent<BoxCollider>();
}

GameObject* makeButton(Engine& engine, GameObject* parent, const ButtonFields& fields) {
    GameObject* obj = placed(engine, parent, fields, fields.size);
    addSprite(obj, fields.sprite, Color{});
    auto* b = obj->addComponent<Button>();
    b->target = fields.target;
    b->method = fields.method;
    makeHitBox(obj);
    // An empty text adds no Label at all; otherwise bold and align stay at the Label's own
    // defaults.
    if (!fields.text.empty()) addLabel(obj, fields.text, 24.f, Color{});
    return obj;
}

GameObject* makeSlider(Engine& engine, GameObject* parent, const SliderFields& fields) {
    GameObject* obj = placed(engine, parent, fields, fields.size);
    addSprite(obj, "slider", Color{});
    auto* s = obj->addComponent<Slider>();
    s->value = fields.value;
    s->target = fields.target;
    s->method = fields.method;
    makeHitBox(obj);
    return obj;
}

GameObject* makeTouchJoystick(Engine& engine, GameObject* parent,
                              const TouchJoystickFields& fields) {
    GameObject* pad = placed(engine, parent, fields, Vec2(fields.side));
    addSprite(pad, fields.padSprite, Color{});
    // Anchor and offset are left at their defaults, so the knob rests in the middle of the pad; a
    // side of 100 gives a 45 x 45 knob.
    GameObject* knob = makeSprite(
        engine, pad,
        {.name = "knob", .size = Vec2(fields.side * 0.45f), .sprite = fields.knobSprite});
    pad->addComponent<TouchJoystick>()->knob = knob;
    return pad;
}

}  // namespace qb
