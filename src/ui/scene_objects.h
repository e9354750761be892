#pragma once
// Null-safe steps on the scene objects a screen addresses by name: a panel that the scene did not
// build (a test's bare scene, a designer's missing child) is skipped, never a crash.
#include <string>

#include "platform/components.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace qb {

inline void setActive(const Ref<GameObject>& obj, bool active) {
    if (GameObject* o = obj.get()) o->setActive(active);
}

inline bool isActive(const Ref<GameObject>& obj) {
    GameObject* o = obj.get();
    return o && o->activeInHierarchy();
}

inline GameObject* childOf(const Ref<GameObject>& parent, const std::string& path) {
    return childAt(parent.get(), path);
}

inline void setText(GameObject* obj, const std::string& text) {
    if (!obj) return;
    if (auto* l = obj->getComponent<Label>()) l->setText(text);
}

inline std::string textOf(const Ref<GameObject>& obj) {
    GameObject* o = obj.get();
    auto* l = o ? o->getComponent<Label>() : nullptr;
    return l ? l->text : std::string();
}

inline void setAnimatorEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* a = obj->getComponent<Animator>()) a->setEnabled(enabled);
}

inline void setColliderEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* c = obj->getComponent<BoxCollider>()) c->setEnabled(enabled);
}

// Sends a panel's animator out ("exit").
inline void setExit(const Ref<Animator>& anim) {
    if (Animator* a = anim.get()) a->setBool("exit", true);
}

// A switch's picture shows its state by its horizontal scale.
inline void setScaleX(GameObject* obj, float x) {
    if (!obj) return;
    Vec3 s = obj->transform().localScale();
    s.x = x;
    obj->transform().setLocalScale(s);
}

}  // namespace qb
