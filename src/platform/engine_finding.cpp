// The engine's finding by name, path and tag, and its scenes and resources by name.
#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

// ---- finding

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    // By index: objects made meanwhile join the end of the list and are visited too.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* o = objects_[i].get()) fn(*o);
}

// The active state is read just before each call, so an object that an earlier call switched off
// is skipped.
void Engine::forEachActive(const std::function<void(GameObject&)>& fn) const {
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* o = objects_[i].get(); o && o->activeInHierarchy()) fn(*o);
}

// Only the part before the first slash is compared with the scene's objects, at whatever depth
// they sit; the rest goes to Transform::find. For "A/B/C", that means an active "A", then "B/C"
// looked up from it.
GameObject* Engine::find(const std::string& nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    const std::string first = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        if (!o || !o->activeInHierarchy() || o->name() != first) continue;
        if (slash == std::string::npos) return o.get();
        Transform* t = o->transform().find(nameOrPath.substr(slash + 1));
        // Transform::find also returns inactive children, hence the second check. A miss moves on
        // to the next object named like the first part, so a duplicate made later can still match.
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

// Must run after the object has taken its new tag: the new one is read from the object, and the
// old one is known only from the argument.
void Engine::tagChanged(GameObject& obj, const std::string& old) {
    if (obj.gone_) return;
    untag(obj, old);
    if (obj.tag() == kUntagged) return;
    // A retagged object may be older than those already listed, so it goes in by id and not at the
    // end: id 5 joins {2, 9} before 9. Lookups by tag rely on this order.
    auto& list = tagged_[obj.tag()];
    // Ids follow creation order.
    list.insert(
        std::upper_bound(list.begin(), list.end(), obj.id(),
                         [](std::uint64_t id, const GameObject* o) { return id < o->id(); }),
        &obj);
}

void Engine::untag(GameObject& obj, const std::string& tag) {
    if (tag == kUntagged) return;
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    std::erase(it->second, &obj);
    if (it->second.empty()) tagged_.erase(it);
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    // Untagged objects have no list in tagged_, so asking for them takes the full scan below.
    if (tag != kUntagged) {
        auto it = tagged_.find(tag);
        if (it == tagged_.end()) return nullptr;
        for (GameObject* o : it->second)
            if (o->activeInHierarchy()) return o;
        return nullptr;
    }
    for (auto& o : objects_)
        if (o && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    if (tag != kUntagged) {
        auto it = tagged_.find(tag);
        if (it != tagged_.end())
            for (GameObject* o : it->second)
                if (o->activeInHierarchy()) out.push_back(o);
        return out;
    }
    for (auto& o : objects_)
        if (o && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

// ---- scenes and resources

void Engine::registerScene(const std::string& name, SceneBuilder build) {
    scenes_[name] = std::move(build);
}

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        logLine("Scene '" + name + "' couldn't be loaded because it is not registered.");
        return;
    }
    // There is room for one name, so a second call before the load replaces the first.
    pendingScene_ = name;
}

void Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) {
        logLine("Scene '" + name + "' couldn't be loaded because it is not registered.");
        return;
    }
    doLoadScene(name);
}

void Engine::registerPrefab(const std::string& path, PrefabBuilder build) {
    prefabs_[path] = std::move(build);
}

GameObject* Engine::instantiate(const std::string& path, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    // Held until return, so awakes wait at least until the parent and place below are set, or
    // longer inside an outer scope. A registered prefab wins over the loader, which is not asked
    // even if the prefab's builder returns null.
    BuildScope scope(*this);
    GameObject* obj = nullptr;
    if (auto it = prefabs_.find(path); it != prefabs_.end())
        obj = it->second(*this);
    else if (loader_)
        obj = loader_(*this, path);
    if (!obj) {
        logLine("The resource \"" + path + "\" could not be found.");
        return nullptr;
    }
    if (parent) obj->transform().setParent(&parent->transform(), false);
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    return obj;
}

// Replaces all three and does not merge, so scenes and prefabs registered only here are lost.
// Builders receive the engine as an argument, so the copies can build into this one.
void Engine::copyRegistrations(const Engine& from) {
    scenes_ = from.scenes_;
    prefabs_ = from.prefabs_;
    loader_ = from.loader_;
}

}  // namespace qb
