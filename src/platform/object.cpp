/*
 * Gives engine-owned objects their identity, their memory and their place in the world.
 * Construction takes a block from a pool and then a slot stamped with a generation; destruction
 * moves that generation on, gives the slot back and then the block. Pose changes only mark
 * transforms stale down the tree, and the next read recomputes upward through the parents. Setters
 * of objects and components store the new value first and then tell the engine or physics. The
 * slot table and the pools are shared by the whole process and take no locks.
 */
#include "platform/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <new>
#include <unordered_map>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

// ---- lifetime

namespace lifetime {

std::vector<std::uint32_t>& generations = *new std::vector<std::uint32_t>();

namespace {
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t>& slots = *new std::vector<std::uint32_t>();
    return slots;
}
}  // namespace

// Reuses the slot freed last. For example, an object in slot 3 has generation 0; expire() moves
// the slot to 1 and the next holder gets {3, 1}, so refs still holding {3, 0} read null.
Stamp acquire() {
    std::vector<std::uint32_t>& free = freeSlots();
    if (free.empty()) {
        generations.push_back(0);
        // Room for every slot to come back, so a teardown's releases never allocate.
        if (free.capacity() < generations.capacity()) free.reserve(generations.capacity());
        return {static_cast<std::uint32_t>(generations.size() - 1), 0};
    }
    const std::uint32_t slot = free.back();
    free.pop_back();
    return {slot, generations[slot]};
}

void expire(std::uint32_t slot) {
    ++generations[slot];
}

void release(std::uint32_t slot) {
    freeSlots().push_back(slot);
}

}  // namespace lifetime

// ---- object memory

namespace object_memory {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;      // block sizes are multiples of this
constexpr std::size_t kLargest = 2048;  // bigger objects come from the general allocator
// Must be a power of two: it is also the alignment of a chunk, and release() masks with kChunk - 1
// to find a chunk's start.
constexpr std::size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// The blocks of one size, or of one kind.
struct SizeClass {
    std::size_t block = 0;
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the unused rest of the newest chunk
    char* end = nullptr;
};

struct Pool {
    SizeClass bySize[kLargest / kGrain];
    // Held by pointer because owners refers to each SizeClass by address, which must not change as
    // the vector grows.
    std::vector<std::unique_ptr<SizeClass>> byKind;
    // The class each chunk was carved for, by the chunk's start: chunks are aligned to their size,
    // so a block finds its own from its address.
    std::unordered_map<std::uintptr_t, SizeClass*> owners;
};

// Never freed: objects that outlive main() still give their blocks back to it.
Pool& pool() {
    static Pool& p = []() -> Pool& {
        Pool& made = *new Pool();
        for (std::size_t i = 0; i < kLargest / kGrain; ++i) made.bySize[i].block = (i + 1) * kGrain;
        return made;
    }();
    return p;
}

// Index into bySize: 1 to 16 bytes give 0, 17 give 1, 2048 give 127. Zero would wrap around, so
// callers rule it out or raise it to 1.
std::size_t classOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

void* take(Pool& p, SizeClass& c) {
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < c.block) {
        c.next = static_cast<char*>(::operator new (kChunk, std::align_val_t{kChunk}));
        c.end = c.next + kChunk;
        p.owners[reinterpret_cast<std::uintptr_t>(c.next)] = &c;
    }
    void* out = c.next;
    c.next += c.block;
    return out;
}

}  // namespace

// Rounds up as the shared classes do, so a 40-byte class gets 48-byte blocks. Entries are only
// added, so a Kind's index stays valid.
Kind newKind(std::size_t size) {
    Pool& p = pool();
    auto c = std::make_unique<SizeClass>();
    c->block = (classOf(std::max<std::size_t>(size, 1)) + 1) * kGrain;
    p.byKind.push_back(std::move(c));
    return {static_cast<std::uint32_t>(p.byKind.size() - 1)};
}

void* allocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    Pool& p = pool();
    return take(p, p.bySize[classOf(size)]);
}

void* allocate(std::size_t size, Kind kind) {
    Pool& p = pool();
    SizeClass& c = *p.byKind[kind.index];
    if (!kPooled || size == 0 || size > c.block || size > kLargest) return ::operator new(size);
    return take(p, c);
}

void release(void* ptr) {
    if (!ptr) return;
    if (kPooled) {
        Pool& p = pool();
        // Clears the low 16 bits: a block at 0x12340 belongs to the chunk at 0x10000. A chunk
        // fills its whole aligned range, so memory from the general allocator never maps to a
        // known chunk and falls through to operator delete.
        const auto chunk = reinterpret_cast<std::uintptr_t>(ptr) & ~std::uintptr_t(kChunk - 1);
        if (auto it = p.owners.find(chunk); it != p.owners.end()) {
            auto* b = static_cast<FreeBlock*>(ptr);
            b->next = it->second->free;
            it->second->free = b;
            return;
        }
    }
    ::operator delete(ptr);
}

}  // namespace object_memory

// ---- Transform

void Transform::markMoved() {
    staleRotation_ = staleMatrix_ = staleInverse_ = true;
    // Below a transform marked as having a stale subtree this call stops early; that is safe for
    // the flag, since the body reads its pose whenever it follows the flag, and the read clears
    // those marks above it, so any later move comes down to this transform again.
    if (moveFlag_) *moveFlag_ = true;
    // The transform's own flags are set above even when the walk stops here, since it may have
    // been read while none of its children were.
    if (subtreeStale_) return;
    subtreeStale_ = true;
    for (Transform* c : children_) c->markMoved();
}

void Transform::recomputeRotation() const {
    if (parent_) {
        parent_->refreshRotation();
        // This child is about to be fresh, so the parent can no longer claim that everything below
        // it is stale; left set, its next move would stop short and this pose would stay outdated.
        parent_->subtreeStale_ = false;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    staleRotation_ = false;
}

void Transform::recomputeMatrix() const {
    // Translation * rotation * scale, written out: the columns of the rotation scaled, then the
    // position.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::mat4 m(Vec4(r[0] * localScale_.x, 0.f), Vec4(r[1] * localScale_.y, 0.f),
                      Vec4(r[2] * localScale_.z, 0.f), Vec4(localPosition_, 1.f));
    if (parent_) {
        parent_->refreshMatrix();
        parent_->subtreeStale_ = false;
        world_ = parent_->world_ * m;
    } else {
        world_ = m;
    }
    staleMatrix_ = false;
}

const glm::mat4& Transform::worldToLocal() const {
    refreshMatrix();
    if (!inverse_) inverse_ = std::make_unique<glm::mat4>();
    if (staleInverse_) {
        *inverse_ = glm::inverse(world_);
        staleInverse_ = false;
    }
    return *inverse_;
}

glm::mat4 Transform::localToWorld() const {
    refreshMatrix();
    return world_;
}

void Transform::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(world, 1.f)) : world;
    markMoved();
}

void Transform::setRotation(const Quat& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    markMoved();
}

Vec3 Transform::lossyScale() const {
    refreshRotation();
    return worldScale_;
}

// Self turns delta by the world rotation but does not scale it: with a yaw of 90 degrees, (0, 0,
// 2) moves the object 2 along world x, whatever its scale.
void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& e, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * quatFromEuler(e));
    else
        setRotation(quatFromEuler(e) * rotation());
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& up) {
    setRotation(lookRotation(worldPoint - position(), up));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.f));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) {
            logLine("Cannot make '" + owner_.name() + "' a child of its own descendant.");
            return;
        }
    // The world pose is read while the old parent is still linked; after the switch these calls
    // would give the pose under the new one.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markMoved();
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
        // Undoes the new parent's scale per axis: world 2 under a parent of 4 gives local 0.5. An
        // axis where the parent is 0 cannot be divided and keeps the world value.
        localScale_ =
            Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                 ps.z != 0 ? scale.z / ps.z : scale.z);
        markMoved();
    }
    owner_.engine().activeChanged(owner_);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Follows one name per level, taking the first child that matches, with no return to a later
// sibling of the same name. For "a/b" it looks up "a" from start 0, then "b" from start 2. A
// missing name ends the search with null.
Transform* Transform::find(const std::string& path) const {
    const Transform* at = this;
    std::size_t start = 0;
    while (at && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

// ---- GameObject

GameObject::GameObject(Engine& engine, std::string name, std::uint64_t id)
    : engine_(engine), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    const std::string old = std::exchange(tag_, std::move(t));
    engine_.tagChanged(*this, old);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The owner must be set before the engine hears of the component, whose accessors read through
    // owner_.
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_.componentAttached(ref);
}

void GameObject::setLayer(int l) {
    layer_ = l;
    engine_.physics().layerChanged(*this);  // rays go by the layer from the next cast on
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_.activeChanged(*this);
}

bool GameObject::sendMessage(const std::string& method) {
    bool any = false;
    // Copy: a handler may add components.
    std::vector<Behaviour*> targets;
    for (auto& c : components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.push_back(b);
    // callMethod() stands left of || so that every target with the method is called, even after
    // one has returned true.
    for (Behaviour* b : targets)
        if (b->hasMethod(method)) any = b->callMethod(method) || any;
    if (!any) logLine("SendMessage " + method + " has no receiver on '" + name_ + "'!");
    return any;
}

// ---- Component

void Component::changeEnabled(bool e) {
    // Stored before the engine is told, so that isActiveAndEnabled() already gives the new answer
    // there.
    enabled_ = e;
    owner_->engine().componentEnabledChanged(*this);
}

GameObject* childAt(const GameObject* parent, const std::string& path) {
    Transform* t = parent ? parent->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

}  // namespace qb
