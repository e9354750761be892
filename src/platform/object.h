#pragma once
// Game objects, transforms, components and safe references.
//
// Objects and components are owned by the engine (objects) and by their object (components).
// Behaviours never keep a raw pointer to something that may be destroyed: they keep a Ref<T>, which
// reads as null once the target is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"

namespace qb {

class Engine;
class GameObject;
class Transform;

// Liveness of everything the engine owns, for refs. Each live object holds a slot of one table;
// the slot's generation moves on when the object expires, so a ref that remembers the generation
// it saw reads null from then on. A slot is reused only once its object's memory is freed. Refs
// cost no allocation and copy as plain values. Objects and refs belong to the main thread.
namespace lifetime {
struct Stamp {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};
Stamp acquire();
void expire(std::uint32_t slot);
void release(std::uint32_t slot);
// The generation of every slot; a slot's entry moves on when its object expires. Never freed, so
// objects that outlive main() still find it.
extern std::vector<std::uint32_t>& generations;
}  // namespace lifetime

// Memory for objects and components: blocks are carved from large chunks and reused through free
// lists, and each kind of object (a class made through `Of<T>`: game objects, every component
// kind) has chunks of its own, so the objects of one kind sit together in memory and a frame that
// walks the officers' patrols reads one stretch of them instead of every part of every officer.
// Objects made without a kind share chunks by size. Unloading a level gives the blocks back to
// their kind's list without the general allocator's bookkeeping; chunks are kept for the next
// level. Under the address sanitizer every block comes from the general allocator, so it still
// sees misuse.
namespace object_memory {
struct Kind {
    std::uint32_t index;
};
Kind newKind(std::size_t size);
template <class T>
Kind kindOf() {
    static const Kind kind = newKind(sizeof(T));
    return kind;
}
void* allocate(std::size_t size);
void* allocate(std::size_t size, Kind kind);
void release(void* p);
}  // namespace object_memory

// Base of everything the engine owns.
class Object {
  public:
    static void* operator new(std::size_t size) { return object_memory::allocate(size); }
    static void* operator new(std::size_t size, object_memory::Kind kind) {
        return object_memory::allocate(size, kind);
    }
    static void operator delete(void* p) { object_memory::release(p); }
    // Only for a constructor that throws.
    static void operator delete(void* p, object_memory::Kind) { object_memory::release(p); }
    Object() : stamp_(lifetime::acquire()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (!expired_) lifetime::expire(stamp_.slot);
        lifetime::release(stamp_.slot);
    }
    lifetime::Stamp stamp() const { return stamp_; }

  protected:
    // Refs read null from here on, while the memory stays until its owner frees it.
    void expire() {
        if (expired_) return;
        expired_ = true;
        lifetime::expire(stamp_.slot);
    }

  private:
    lifetime::Stamp stamp_;
    bool expired_ = false;
};

// A reference that becomes null when its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) stamp_ = p->stamp();
    }
    T* get() const {
        return (ptr_ && lifetime::generations[stamp_.slot] == stamp_.generation) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

  private:
    T* ptr_ = nullptr;
    lifetime::Stamp stamp_;
};

enum class Space { Self, World };

// Position, rotation and scale of an object relative to its parent, and the parent/children links.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        markMoved();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        markMoved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        markMoved();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = quatFromEuler(e);
        markMoved();
    }

    // Read every frame by every watcher: the kept pose inline, the work of a stale one not.
    Vec3 position() const {
        if (!parent_) return localPosition_;
        parent_->refreshMatrix();
        return Vec3(parent_->world_ * Vec4(localPosition_, 1.f));
    }
    void setPosition(const Vec3& world);
    Quat rotation() const {
        refreshRotation();
        return worldRotation_;
    }
    void setRotation(const Quat& world);
    // Degrees, each component in 0..360 (yaw is the y component).
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Moves by `delta`, given along the object's own axes (Self) or the world's.
    void translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler degrees about the object's own axes (Self) or the world's.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void lookAt(const Vec3& worldPoint, const Vec3& up = kUp);

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    glm::mat4 localToWorld() const;

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the object keeps its world position and rotation.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_.at(i); }
    int siblingIndex() const;
    // Finds a descendant by a "a/b/c" path of names; inactive children are found too.
    Transform* find(const std::string& path) const;

  private:
    friend class GameObject;
    friend class Engine;
    friend class Physics;
    GameObject& owner_;
    // Set when this transform or one above it changes, for the physics body that follows it (null
    // without one), so a step looks again only at bodies whose pose may have changed.
    bool* moveFlag_ = nullptr;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // The world pose, kept from one read to the next until this transform or one above it
    // changes; computed exactly as the chain of parents would give it. Rotation and scale are
    // kept apart from the matrix, so reading a turning object's rotation costs no matrix work. A
    // stale transform's children are stale too. `subtreeStale_` says every descendant is stale
    // already, so moving an object whose children nobody read since touches none of them; any
    // refresh clears it on the parent.
    void markMoved();
    void refreshRotation() const {
        if (staleRotation_) recomputeRotation();
    }
    void refreshMatrix() const {
        if (staleMatrix_) recomputeMatrix();
    }
    void recomputeRotation() const;
    void recomputeMatrix() const;
    // The inverse of the world matrix, for placing children by world positions; made on first
    // use, as only parents of moving objects need it.
    const glm::mat4& worldToLocal() const;
    mutable glm::mat4 world_{1.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable Vec3 worldScale_{1.f};
    mutable std::unique_ptr<glm::mat4> inverse_;
    mutable bool staleRotation_ = true;
    mutable bool staleMatrix_ = true;
    mutable bool staleInverse_ = true;
    mutable bool subtreeStale_ = false;
};

class Component;

// The tag of an object that was given none.
inline constexpr char kUntagged[] = "Untagged";

class GameObject : public Object {
  public:
    GameObject(Engine& engine, std::string name, std::uint64_t id);
    ~GameObject() override;

    Engine& engine() const { return engine_; }
    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation changes enable/disable the components at once (and, on deactivation, end their
    // routines).
    void setActive(bool active);
    // Destruction was asked for; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Adds a component. Outside a build (scene, prefab) its awake and enable run at once, as with a
    // running object; inside a build they run when the build ends, after every designer value is
    // set.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        std::unique_ptr<T> c(new (object_memory::kindOf<T>()) T(std::forward<Args>(args)...));
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the method of that name on every behaviour of this object that defines it. Returns
    // whether any did.
    bool sendMessage(const std::string& method);

  private:
    friend class Engine;
    friend class Component;
    void attach(std::unique_ptr<Component> c);

    Engine& engine_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = kUntagged;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins the world
    bool destroyPending_ = false;
    bool keepAlive_ = false;
    bool joined_ = false;   // the engine has taken the object into the world (after its build)
    bool gone_ = false;     // destroyed; freed when the engine sweeps its lists
    std::size_t slot_ = 0;  // its index in the engine's object list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// A part of an object. Subclasses react to the engine's hooks below.
class Component : public Object {
  public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }
    bool enabled() const { return enabled_; }
    // Inline: watchers set their drawn rays' flags every frame, nearly always to what they are.
    void setEnabled(bool e) {
        if (enabled_ != e) changeEnabled(e);
    }
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }
    bool awoken() const { return awoken_; }

  protected:
    // Engine hooks. handleEnable/handleDisable follow "active and enabled"; `deactivated` tells
    // that the object (not the component) was switched off.
    virtual void handleAwake() {}
    virtual void handleEnable() {}
    virtual void handleDisable(bool deactivated) {}
    virtual void handleDestroy() {}
    // Per-frame work of engine stand-ins (tweens, particles); called after the behaviours' frame
    // steps, for kinds of component whose ticks() is true. ticks() is asked once, when the
    // component is attached, so the frame walks only the components that have such work.
    virtual void tick(float dt, float unscaledDt) {}
    virtual bool ticks() const { return false; }

  private:
    friend class GameObject;
    friend class Engine;
    void changeEnabled(bool e);
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // handleEnable has run and handleDisable has not
    bool destroyPending_ = false;
    bool gone_ = false;  // destroyed; freed when the engine sweeps its lists
};

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_) {
        Component* p = c.get();
        // A component of exactly the kind asked for, the usual case, needs no cast search.
        if (&typeid(*p) == &typeid(T)) return static_cast<T*>(p);
        if (auto* t = dynamic_cast<T*>(p)) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children_)
        if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

// The object at a child path ("a/b") under parent, inactive ones too; null when parent is null or
// has no such child.
GameObject* childAt(const GameObject* parent, const std::string& path);

}  // namespace qb
