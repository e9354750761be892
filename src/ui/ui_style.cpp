#include "ui/ui_style.h"

#include "platform/engine.h"

namespace qb::style {

void setDepth(GameObject* obj, int depth) {
    obj->getComponent<Widget>()->depth = depth;
}

void tint(GameObject* obj, Color c) {
    if (auto* s = obj->getComponent<Sprite>()) s->color = c;
}

Animator* addAnimator(GameObject* obj, AnimClip clip, bool enabled, float duration) {
    auto* a = obj->addComponent<Animator>();
    a->clip = clip;
    a->duration = duration;
    a->setEnabled(enabled);
    return a;
}

GameObject* title(Engine& e, GameObject* panel, const std::string& name, const std::string& text,
                  float y, Color color, float fontSize) {
    const float width = panel->getComponent<Widget>()->size.x - 40.f;
    GameObject* l = makeLabel(e, panel,
                              {.name = name,
                               .anchor = anchor::kTop,
                               .offset = Vec2(0.f, y),
                               .size = Vec2(width, 40.f),
                               .text = text,
                               .fontSize = fontSize,
                               .color = color});
    l->getComponent<Label>()->bold = true;
    return l;
}

GameObject* text(Engine& e, GameObject* parent, const std::string& name, Vec2 offset, Vec2 size,
                 const std::string& text, float fontSize, Color color) {
    return makeLabel(e, parent,
                     {.name = name,
                      .offset = offset,
                      .size = size,
                      .text = text,
                      .fontSize = fontSize,
                      .color = color});
}

GameObject* panel(Engine& e, GameObject* parent, const std::string& name, Vec2 size, int depth) {
    GameObject* p = makeSprite(
        e, parent, {.name = name, .size = size, .sprite = "panel", .color = palette::kPanel});
    setDepth(p, depth);
    makeHitBox(p);
    // A dialog keeps the fingers off the menu or the level behind it while it is up.
    p->getComponent<Widget>()->modal = true;
    return p;
}

GameObject* iconButton(Engine& e, GameObject* parent, const std::string& name, Vec2 offset,
                       const std::string& sprite, GameObject* target, const std::string& method,
                       float side) {
    return makeButton(e, parent,
                      {.name = name,
                       .offset = offset,
                       .size = Vec2(side),
                       .target = target,
                       .method = method,
                       .sprite = sprite});
}

GameObject* textButton(Engine& e, GameObject* parent, const std::string& name, Vec2 offset,
                       Vec2 size, const std::string& text, GameObject* target,
                       const std::string& method, Color color) {
    GameObject* b = makeButton(e, parent,
                               {.name = name,
                                .offset = offset,
                                .size = size,
                                .target = target,
                                .method = method,
                                .text = text});
    tint(b, color);
    return b;
}

void switchRow(Engine& e, GameObject* parent, const std::string& label, float y,
               const std::string& imgName, const std::string& leftText,
               const std::string& leftMethod, const std::string& rightText,
               const std::string& rightMethod, GameObject* target) {
    text(e, parent, "lbl_" + imgName, Vec2(-120.f, y), Vec2(120.f, 30.f), label, 22.f);
    GameObject* left = textButton(e, parent, leftMethod, Vec2(-10.f, y), Vec2(96.f, 40.f), leftText,
                                  target, leftMethod, palette::kLocked);
    left->getComponent<Label>()->fontSize = 18.f;
    makeSprite(
        e, parent,
        {.name = imgName, .offset = Vec2(74.f, y), .size = Vec2(60.f, 32.f), .sprite = "switch"});
    GameObject* right = textButton(e, parent, rightMethod, Vec2(158.f, y), Vec2(96.f, 40.f),
                                   rightText, target, rightMethod, palette::kLocked);
    right->getComponent<Label>()->fontSize = 18.f;
}

}  // namespace qb::style
