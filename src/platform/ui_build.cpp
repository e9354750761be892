/*
 * Stacks components on a fresh engine object in steps: makeWidget sets the layer and the
 * placement, makeSprite and makeLabel call it and add what is drawn, and the button, slider and
 * joystick builders start from makeSprite and add behaviour. Nothing is kept here between calls;
 * the caller gets the object back and can adjust its components afterwards.
 */
#include "platform/ui_build.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace qb {

GameObject* makeWidget(Engine& engine, GameObject* parent, const std::string& name, Vec2 anchor,
                       Vec2 offset, Vec2 size) {
    GameObject* obj = engine.createObject(name, parent);
    // The layer comes first: a hit box added later must never become a physics body.
    obj->setLayer(kUiLayer);
    auto* w = obj->addComponent<Widget>();
    w->anchor = anchor;
    w->offset = offset;
    w->size = size;
    return obj;
}

GameObject* makeSprite(Engine& engine, GameObject* parent, const std::string& name, Vec2 anchor,
                       Vec2 offset, Vec2 size, const std::string& sprite, Color color) {
    GameObject* obj = makeWidget(engine, parent, name, anchor, offset, size);
    auto* s = obj->addComponent<Sprite>();
    s->sprite = sprite;
    s->color = color;
    return obj;
}

namespace {
// Works on an existing object, so a button's caption shares the button's own Widget rectangle
// instead of needing a child.
Label* addLabel(GameObject* obj, const std::string& text, float fontSize, Color color) {
    auto* l = obj->addComponent<Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->color = color;
    return l;
}
}  // namespace

GameObject* makeLabel(Engine& engine, GameObject* parent, const std::string& name, Vec2 anchor,
                      Vec2 offset, Vec2 size, const std::string& text, float fontSize,
                      Color color) {
    GameObject* obj = makeWidget(engine, parent, name, anchor, offset, size);
    addLabel(obj, text, fontSize, color);
    return obj;
}

void makeHitBox(GameObject* widget) {
    // An existing BoxCollider is kept as it is, so calling this twice still leaves one collider.
    if (!widget->getComponent<BoxCollider>()) widget->addComponent<BoxCollider>();
}

GameObject* makeButton(Engine& engine, GameObject* parent, const std::string& name, Vec2 anchor,
                       Vec2 offset, Vec2 size, GameObject* target, const std::string& method,
                       const std::string& sprite, const std::string& text) {
    GameObject* obj = makeSprite(engine, parent, name, anchor, offset, size, sprite);
    auto* b = obj->addComponent<Button>();
    b->target = target;
    b->method = method;
    makeHitBox(obj);
    // With an empty text no Label is added at all, so code that changes a caption later must
    // expect to find none.
    if (!text.empty()) addLabel(obj, text, 24.f, Color{});
    return obj;
}

GameObject* makeSlider(Engine& engine, GameObject* parent, const std::string& name, Vec2 anchor,
                       Vec2 offset, Vec2 size, float value, GameObject* target,
                       const std::string& method) {
    GameObject* obj = makeSprite(engine, parent, name, anchor, offset, size, "slider");
    auto* s = obj->addComponent<Slider>();
    // Stored as passed, without clamping, so the caller must keep it within 0..1.
    s->value = value;
    s->target = target;
    s->method = method;
    makeHitBox(obj);
    return obj;
}

GameObject* makeTouchJoystick(Engine& engine, GameObject* parent, const std::string& name,
                              Vec2 anchor, Vec2 offset, float side, const std::string& padSprite,
                              const std::string& knobSprite) {
    GameObject* pad =
        makeSprite(engine, parent, name, anchor, offset, Vec2(side), padSprite, Color{});
    // Being a child with a centre anchor and no offset, the knob starts in the middle of the pad
    // and moves with it. A side of 200 gives a knob of 90.
    GameObject* knob = makeSprite(engine, pad, "knob", anchor::kCentre, Vec2(0.f),
                                  Vec2(side * 0.45f), knobSprite, Color{});
    pad->addComponent<TouchJoystick>()->knob = knob;
    return pad;
}

}  // namespace qb
