// The engine's core: its objects and components through their lifecycle, their destruction and
// the scene's teardown, and the frame that runs them in its fixed order.
#include "platform/engine.h"

#include <algorithm>

#include "platform/handoff.h"
#include "platform/prefs.h"
#include "platform/reply_pacer.h"

namespace qb {

namespace {
std::vector<Engine*>& engineStack() {
    static std::vector<Engine*> stack;
    return stack;
}
// The engines in a frame of their own or in a CurrentScope, the innermost last: while one acts,
// it is the current engine, also when it was made before another that still lives.
std::vector<Engine*>& actingStack() {
    static std::vector<Engine*> stack;
    return stack;
}
// Marks an object and its descendants as going, so contact delivery during the teardown skips them.
void markGoing(GameObject& obj, const std::function<void(GameObject&)>& mark) {
    mark(obj);
    for (int i = 0; i < obj.transform().childCount(); ++i)
        markGoing(obj.transform().child(i)->gameObject(), mark);
}

// Walks from the object up to its root, so one inactive ancestor is enough to make it inactive.
bool activeChain(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}
}  // namespace

// ---- Random

int Random::range(int min, int maxExclusive) {
    // An empty range returns min without drawing from the generator, so it does not shift later
    // results. The distribution includes both ends, hence max - 1: range(0, 3) gives 0, 1 or 2.
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
}
float Random::range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * value();
}
float Random::value() {
    // The shift leaves 53 random bits, 0 to 2^53 - 1, which a double holds exactly. Dividing by
    // that largest value makes both 0 and 1 possible results.
    return static_cast<float>(static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0));
}

int layerFromName(const std::string& name) {
    static const std::map<std::string, int> layers = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    auto it = layers.find(name);
    return it == layers.end() ? -1 : it->second;
}

// ---- Engine

Engine::Engine() : physics_(std::make_unique<Physics>(*this)), ui_(*this) {
    engineStack().push_back(this);
}

Engine::~Engine() {
    const auto all = roots();
    for (GameObject* root : all) markGoing(*root, [](GameObject& o) { o.destroyPending_ = true; });
    for (GameObject* root : all) destroyNow(*root);
    sweepGone();
    for (auto& r : routines_)
        if (r->h) r->h.destroy();
    routines_.clear();
    routinesOf_.clear();
    auto& stack = engineStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    auto& acting = actingStack();
    acting.erase(std::remove(acting.begin(), acting.end(), this), acting.end());
}

Engine& Engine::current() {
    const auto& acting = actingStack();
    return acting.empty() ? *engineStack().back() : *acting.back();
}

bool Engine::hasCurrent() {
    return !engineStack().empty();
}

// ---- objects

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    std::unique_ptr<GameObject> obj(new (object_memory::kindOf<GameObject>())
                                        GameObject(*this, name, ++nextId_));
    GameObject* raw = obj.get();
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
    }
    if (building())
        pendingJoin_.push_back(raw);
    else
        join(*raw);
    return raw;
}

void Engine::join(GameObject& obj) {
    obj.joined_ = true;
    obj.activeInHierarchy_ = activeChain(obj);
    // Copy: an awake may add components.
    std::vector<Component*> comps;
    for (auto& c : obj.components_) comps.push_back(c.get());
    // An inactive object joins without waking its components; activeChanged() wakes them at the
    // first activation.
    if (!obj.activeInHierarchy_) return;
    for (Component* c : comps) {
        if (!c->awoken_) {
            // Set before the call, so that a hook which leads back here cannot wake the component
            // twice. The enable test below comes after the awake because the awake may switch off
            // the component or its object.
            c->awoken_ = true;
            c->handleAwake();
        }
        if (c->enabled_ && obj.activeInHierarchy_ && !c->live_) {
            c->live_ = true;
            c->handleEnable();
        }
    }
}

void Engine::componentAttached(Component& c) {
    // The cast only finds a Behaviour once the component is fully constructed, so this must not be
    // called from a base class constructor.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        b->order_ = nextOrder();
        behaviours_.push_back(b);
    }
    if (c.ticks()) tickers_.push_back(&c);
    GameObject& obj = c.gameObject();
    if (!obj.joined_) return;  // the join will wake it
    if (building()) {
        pendingAwake_.push_back(&c);
        return;
    }
    if (!obj.activeInHierarchy()) return;  // wakes at the first activation
    c.awoken_ = true;
    c.handleAwake();
    if (c.enabled_ && obj.activeInHierarchy() && !c.live_) {
        c.live_ = true;
        c.handleEnable();
    }
}

void Engine::componentEnabledChanged(Component& c) {
    GameObject& obj = c.gameObject();
    // Nothing is lost by returning here: join() and activeChanged() read enabled_ when the
    // component finally wakes or its object comes back.
    if (!obj.activeInHierarchy() || !c.awoken_) return;
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        c.handleEnable();
    } else if (!c.enabled_ && c.live_) {
        c.live_ = false;
        // live_ pairs each disable hook with an earlier enable hook. The argument is false when
        // the component alone goes off or is destroyed, and true when its whole object does.
        c.handleDisable(false);
    }
}

void Engine::activeChanged(GameObject& obj) {
    if (!obj.joined_) return;
    const bool now = activeChain(obj);
    // An unchanged result also ends the descent. Switching on a child below an inactive parent,
    // for instance, changes nothing for the child or anything under it.
    if (now == obj.activeInHierarchy_) return;
    obj.activeInHierarchy_ = now;
    std::vector<Component*> comps;
    for (auto& c : obj.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->handleAwake();
            }
            if (c->enabled_ && !c->live_ && obj.activeInHierarchy_) {
                c->live_ = true;
                c->handleEnable();
            }
        } else if (c->live_) {
            c->live_ = false;
            c->handleDisable(true);
        }
    }
    // A copy, since hooks may reparent children. Each child works out its state from its whole
    // chain of parents, so one that is switched off itself stays off when the parent comes on.
    std::vector<Transform*> kids = obj.transform_.children_;
    for (Transform* k : kids) activeChanged(k->gameObject());
}

void Engine::flushBuilt() {
    while (!pendingJoin_.empty() || !pendingAwake_.empty()) {
        // Both lists are emptied before any hook runs, so a build scope opened inside a hook
        // flushes only what it added and not the entries being walked here. The outer loop repeats
        // until nothing new is waiting.
        auto joins = std::exchange(pendingJoin_, {});
        auto awakes = std::exchange(pendingAwake_, {});
        // A destroy hook may build while what it destroyed still waits for the sweep.
        for (GameObject* o : joins)
            if (!o->gone_) join(*o);
        for (Component* c : awakes) {
            GameObject& obj = c->gameObject();
            // A component of an inactive object is dropped from the list here, and its first
            // activation wakes it. One that an activation has already woken is skipped.
            if (c->gone_ || !obj.activeInHierarchy() || c->awoken_) continue;
            c->awoken_ = true;
            c->handleAwake();
            if (c->enabled_ && !c->live_ && obj.activeInHierarchy()) {
                c->live_ = true;
                c->handleEnable();
            }
        }
    }
}

Engine::BuildScope::BuildScope(Engine& e) : e_(e) {
    ++e_.buildDepth_;
}
Engine::BuildScope::~BuildScope() {
    // Only the outermost scope flushes; the depth is already 0 by then, so objects made by the
    // awakes join at once unless they open a scope of their own.
    if (--e_.buildDepth_ == 0) e_.flushBuilt();
}

void Engine::destroy(GameObject* obj) {
    // A second destroy, or one on a child of an object already marked, does nothing. Only the top
    // object is queued, since destroyNow() takes the children with it.
    if (!obj || obj->destroyPending_) return;
    markGoing(*obj, [](GameObject& o) { o.destroyPending_ = true; });
    pendingDestroy_.push_back(obj);
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    pendingComponentDestroy_.push_back(c);
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    Transform* t = &obj->transform();
    while (t->parent()) t = t->parent();
    // The flag goes on the root because doLoadScene() looks at roots only, so the whole tree
    // around the object survives the load.
    t->gameObject().keepAlive_ = true;
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform_.parent_) out.push_back(o.get());
    return out;
}

void Engine::destroyNow(GameObject& obj, bool parentGoing) {
    // Children go first, so a parent's destroy hooks still see a consistent world above them.
    // They leave the list together (one by one, a parent of N children would take N * N), before
    // the parent's own hooks run.
    std::vector<Transform*> kids = obj.transform_.children_;
    for (Transform* k : kids) destroyNow(k->gameObject(), true);
    std::erase_if(obj.transform_.children_, [](Transform* t) { return t->gameObject().gone_; });
    for (auto& c : obj.components_) {
        if (c->live_) {
            c->live_ = false;
            c->handleDisable(true);
        }
    }
    for (auto& c : obj.components_) {
        if (c->awoken_) c->handleDestroy();
        c->gone_ = true;
        c->expire();
    }
    if (Transform* p = obj.transform_.parent_; p && !parentGoing) {
        auto& sib = p->children_;
        sib.erase(std::find(sib.begin(), sib.end(), &obj.transform_));
    }
    obj.gone_ = true;
    obj.expire();
    untag(obj, obj.tag());
    goneObjects_.push_back(std::move(objects_[obj.slot_]));
    ++emptyObjectSlots_;
}

void Engine::sweepGone() {
    if (goneObjects_.empty() && goneComponents_.empty()) return;
    auto gone = [](const auto* p) { return p && p->gone_; };
    // Slots are only set to null here; runDestroys() and doLoadScene() erase them right after the
    // sweep.
    for (auto& b : behaviours_)
        if (gone(b)) b = nullptr;
    for (auto& t : tickers_)
        if (gone(t)) t = nullptr;
    std::erase_if(startQueue_, [&](const auto& q) { return gone(q.second); });
    for (auto& r : routines_)
        if (!r->cancelled && r->owner->gone_) {
            r->cancelled = true;
            // A frame cannot be destroyed while it executes. A running routine is only marked, and
            // resumeRoutine() destroys its frame once it suspends.
            if (!r->running && r->h) {
                r->h.destroy();
                r->h = {};
            }
        }
    for (auto& s : scheduled_)
        if (!s.cancelled && s.owner->gone_) s.cancelled = true;
    std::erase_if(pendingJoin_, gone);
    std::erase_if(pendingAwake_, gone);
    std::erase_if(pendingDestroy_, gone);
    std::erase_if(pendingComponentDestroy_, gone);
    if (emptyObjectSlots_ > 0) {
        std::erase(objects_, nullptr);
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        emptyObjectSlots_ = 0;
    }
    // Freeing comes last, since every check above reads gone_ from the parked objects.
    goneObjects_.clear();
    goneComponents_.clear();
}

void Engine::runDestroys() {
    inDestroy_ = true;
    // Objects are taken in the order they were destroyed, each after the components queued
    // before it; children destroyed with a parent are skipped.
    std::size_t next = 0;
    // Hooks may destroy more, and those additions are handled in this same call. With components A
    // and B and then object O queued, the order is B, A, O, because components come off the back.
    while (next < pendingDestroy_.size() || !pendingComponentDestroy_.empty()) {
        while (!pendingComponentDestroy_.empty()) {
            Component* c = pendingComponentDestroy_.back();
            pendingComponentDestroy_.pop_back();
            if (c->gone_) continue;
            if (c->live_) {
                c->live_ = false;
                c->handleDisable(false);
            }
            if (c->awoken_) c->handleDestroy();
            c->gone_ = true;
            c->expire();
            auto& comps = c->gameObject().components_;
            // Looked up after the hooks have run, because they may add components and move the
            // vector's storage.
            auto it =
                std::find_if(comps.begin(), comps.end(),
                             [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
            goneComponents_.push_back(std::move(*it));
            comps.erase(it);
        }
        if (next < pendingDestroy_.size()) {
            GameObject* o = pendingDestroy_[next++];
            if (!o->gone_) destroyNow(*o);
        }
    }
    pendingDestroy_.clear();
    inDestroy_ = false;
    sweepGone();
    std::erase(behaviours_, nullptr);
    std::erase(tickers_, nullptr);
    reapRoutines();
    dropCancelledScheduled();
}

// ---- the scene's teardown and build

void Engine::doLoadScene(const std::string& name) {
    std::vector<GameObject*> going;
    for (GameObject* root : roots())
        if (!root->keepAlive_) going.push_back(root);
    // Every departing tree is marked before the first one is destroyed, so hooks of one tree see
    // the others as going too.
    for (GameObject* root : going)
        markGoing(*root, [](GameObject& o) { o.destroyPending_ = true; });
    for (GameObject* root : going) destroyNow(*root);
    sweepGone();
    std::erase(behaviours_, nullptr);
    std::erase(tickers_, nullptr);
    reapRoutines();
    dropCancelledScheduled();
    sceneName_ = name;
    clock_.timeSinceLevelLoad = 0;
    // The scope closes when this function returns, so awakes run after the whole scene is built,
    // with the new scene name and a level time of 0 in place.
    BuildScope scope(*this);
    scenes_.at(name)(*this);
}

// ---- frame

void Engine::queueStart(Behaviour& b) {
    // The creation number is the key, so queueing a behaviour twice leaves one entry.
    startQueue_.emplace(b.order_, &b);
}

void Engine::runStarts() {
    // Behaviours enabled by another's start get their start in the same phase: in this pass when
    // they come later in creation order, in the next when they come earlier or were made in it.
    // One that is off again by now is dropped; coming on again queues it anew.
    for (int pass = 0; pass < 8 && !startQueue_.empty(); ++pass) {
        const std::uint64_t madeBefore = order_;
        bool any = false;
        for (auto it = startQueue_.begin(); it != startQueue_.end() && it->first <= madeBefore;) {
            const std::uint64_t at = it->first;
            Behaviour* b = it->second;
            startQueue_.erase(it);
            if (!b->started_ && b->isActiveAndEnabled()) {
                b->started_ = true;
                any = true;
                b->start();
            }
            // start() may change the queue, so the place is found again by key. If the start of
            // number 5 enables 4 and 7, both made before this pass, 7 follows now and 4 waits for
            // the next pass.
            it = startQueue_.upper_bound(at);
        }
        if (!any) break;
    }
}

void Engine::runUpdates() {
    const std::size_t n = behaviours_.size();
    // A big level's behaviours do not fit the caches: the lines each one's check reads (its kind
    // and owner, its start flag, its object's active flag) are fetched a few behaviours ahead, so
    // the frame steps do not wait on memory at every behaviour.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            if (const Behaviour* next = behaviours_[i + kAhead]) {
                __builtin_prefetch(next);
                __builtin_prefetch(&next->started_);
            }
        if (i + kAhead / 2 < n)
            if (const Behaviour* next = behaviours_[i + kAhead / 2])
                __builtin_prefetch(&next->gameObject().activeInHierarchy_);
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->update();
    }
}

void Engine::runTicks() {
    const float dt = clock_.deltaTime, udt = clock_.unscaledDeltaTime;
    const std::size_t n = tickers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = tickers_[i];
        if (c && c->isActiveAndEnabled()) c->tick(dt, udt);
    }
}

void Engine::step(float unscaledDt) {
    const CurrentScope stepping(*this);
    clock_.frameCount++;
    clock_.unscaledDeltaTime = unscaledDt;
    clock_.deltaTime = unscaledDt * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += unscaledDt;
    clock_.timeSinceLevelLoad += clock_.deltaTime;

    input_.beginFrame();
    ui_.processInput();
    mainThreadQueue().drain();
    replyPacer().handOver(clock_.frameCount, mainThreadQueue());
    physics_->frame(clock_.deltaTime);
    runStarts();
    runUpdates();
    runRoutines();
    runScheduled();
    runTicks();
    runDestroys();
    if (!pendingScene_.empty()) {
        const std::string name = std::exchange(pendingScene_, {});
        doLoadScene(name);
    }
    // Everything the frame saved goes to disk in one transaction, before the next frame starts.
    commitPrefs();
}

Engine::CurrentScope::CurrentScope(Engine& e) : e_(&e) {
    actingStack().push_back(&e);
}

// The engine may be gone by now (a scope around its destruction); it took itself off then.
Engine::CurrentScope::~CurrentScope() {
    auto& acting = actingStack();
    if (auto it = std::find(acting.rbegin(), acting.rend(), e_); it != acting.rend())
        acting.erase(it.base() - 1);
}

}  // namespace qb
