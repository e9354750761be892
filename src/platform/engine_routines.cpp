// The engine's timed routines and scheduled calls, owned by their behaviours and run at their
// fixed points of the frame.
#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

namespace {
// Timed waits compare summed float frame times; this keeps 60 frames of 1/60 s equal to one second.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---- routines

void Engine::startRoutine(Behaviour& owner, const std::string& name, Routine::Handle h) {
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy()) {
        logLine("Coroutine '" + name + "' couldn't be started because the game object '" +
                owner.gameObject().name() + "' is inactive!");
        h.destroy();
        return;
    }
    routines_.push_back(std::make_unique<RoutineRec>(RoutineRec{&owner, name, h}));
    routinesOf_[&owner].push_back(routines_.back().get());
    resumeRoutine(*routines_.back());
}

void Engine::resumeRoutine(RoutineRec& r) {
    r.running = true;
    r.h.resume();
    r.running = false;
    if (r.h.done() || r.cancelled) {
        r.h.destroy();
        r.h = {};
        r.cancelled = true;
    }
}

void Engine::stopRoutines(Behaviour& owner, const std::string* name) {
    auto of = routinesOf_.find(&owner);
    if (of == routinesOf_.end()) return;
    // Copy: a routine's frame, destroyed here, may not start others, but stay safe if it does.
    const std::vector<RoutineRec*> mine = of->second;
    for (RoutineRec* r : mine) {
        if (r->cancelled || (name && r->name != *name)) continue;
        r->cancelled = true;
        if (!r->running && r->h) {
            r->h.destroy();
            r->h = {};
        }
    }
}

bool Engine::isRoutineRunning(const Behaviour& owner, const std::string& name) const {
    auto of = routinesOf_.find(&owner);
    if (of == routinesOf_.end() || owner.gone_) return false;
    for (const RoutineRec* r : of->second)
        if (!r->cancelled && r->name == name) return true;
    return false;
}

void Engine::runRoutines() {
    using Wait = Routine::promise_type::Wait;
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRec& r = *routines_[i];
        if (r.cancelled || !r.h) continue;
        const auto& p = r.h.promise();
        if (p.waitFrame >= clock_.frameCount) continue;  // suspended in this very frame
        if (p.wait == Wait::Seconds && clock_.time + kTimeEpsilon < p.resumeAt) continue;
        resumeRoutine(r);
    }
    reapRoutines();
}

void Engine::reapRoutines() {
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineRec>& r) {
        if (!r->cancelled || r->running) return false;
        // The owner may be gone: its address is only a key here.
        auto of = routinesOf_.find(r->owner);
        std::erase(of->second, r.get());
        if (of->second.empty()) routinesOf_.erase(of);
        return true;
    });
}

// ---- scheduled calls

void Engine::schedule(Behaviour& owner, const std::string& method, float delay, float rate) {
    if (rate == 0.f) rate = 1e-4f;  // a zero rate would fire without end; once per frame instead
    scheduled_.push_back(
        Scheduled{&owner, method, clock_.time + std::max(0.f, delay), rate, clock_.frameCount});
    ++scheduledOf_[&owner];
}

void Engine::dropCancelledScheduled() {
    std::erase_if(scheduled_, [this](const Scheduled& s) {
        if (!s.cancelled) return false;
        if (auto of = scheduledOf_.find(s.owner); --of->second == 0) scheduledOf_.erase(of);
        return true;
    });
}

void Engine::cancelScheduled(Behaviour& owner, const std::string* method) {
    if (!scheduledOf_.count(&owner)) return;
    for (auto& s : scheduled_)
        if (s.owner == &owner && (!method || s.method == *method)) s.cancelled = true;
}

bool Engine::isScheduled(const Behaviour& owner, const std::string* method) const {
    if (!scheduledOf_.count(&owner)) return false;
    for (auto& s : scheduled_)
        if (s.owner == &owner && !s.cancelled && !owner.gone_ && (!method || s.method == *method))
            return true;
    return false;
}

void Engine::runScheduled() {
    const std::size_t n = scheduled_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Scheduled s = scheduled_[i];  // copy: the call may schedule more
        if (s.cancelled || clock_.time + kTimeEpsilon < s.due) continue;
        if (s.rate < 0)
            scheduled_[i].cancelled = true;
        else
            scheduled_[i].due = std::max(s.due + s.rate, clock_.time + 1e-9);
        if (!s.owner->hasMethod(s.method))
            logLine("Trying to invoke method " + s.method + " on '" + s.owner->gameObject().name() +
                    "', which it does not have.");
        else
            s.owner->callMethod(s.method);
    }
    dropCancelledScheduled();
}

}  // namespace qb
