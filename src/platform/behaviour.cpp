/*
 * Connects scripts to the engine, which keeps the running routines and the scheduled calls; a
 * behaviour itself holds only its table of named methods. Awaiting a wait object writes the resume
 * condition into the coroutine's promise. The handle functions wrap the script's own hooks and tie
 * routines and calls to the object's life.
 */
#include "platform/behaviour.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

void Routine::promise_type::unhandled_exception() {
    // Rethrowing passes the exception out of the resume call to whoever resumed the routine.
    throw;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Clock& c = Engine::current().clock();
    p.wait = Routine::promise_type::Wait::Seconds;
    // An absolute time on the scaled clock: awaited at 10.0 for 1.5 seconds, the routine is due at
    // 11.5.
    p.resumeAt = c.time + seconds;
    p.waitFrame = c.frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::Frame;
    p.waitFrame = Engine::current().clock().frameCount;
}

Behaviour::~Behaviour() = default;

void Behaviour::startRoutine(const std::string& name, Routine routine) {
    // release gives up the handle, so the destructor of the Routine parameter does not destroy the
    // coroutine that the engine now holds.
    engine().startRoutine(*this, name, routine.release());
}
void Behaviour::stopRoutine(const std::string& name) {
    engine().stopRoutines(*this, &name);
}
void Behaviour::stopAllRoutines() {
    // A null name stands for every routine of this behaviour; the scheduled calls below use the
    // same convention.
    engine().stopRoutines(*this, nullptr);
}
bool Behaviour::isRoutineRunning(const std::string& name) const {
    return engine().isRoutineRunning(*this, name);
}

void Behaviour::defineMethod(const std::string& name, std::function<void()> fn) {
    methods_[name] = std::move(fn);
}

bool Behaviour::callMethod(const std::string& name) {
    auto it = methods_.find(name);
    if (it == methods_.end()) return false;
    auto fn = it->second;  // the call may redefine methods
    fn();
    return true;
}

void Behaviour::invoke(const std::string& method, float delay) {
    // The negative rate marks a call that does not repeat.
    engine().schedule(*this, method, delay, -1.f);
}
void Behaviour::invokeRepeating(const std::string& method, float delay, float rate) {
    engine().schedule(*this, method, delay, rate);
}
void Behaviour::cancelInvoke(const std::string& method) {
    engine().cancelScheduled(*this, &method);
}
void Behaviour::cancelInvoke() {
    engine().cancelScheduled(*this, nullptr);
}
bool Behaviour::isInvoking(const std::string& method) const {
    return engine().isScheduled(*this, &method);
}
bool Behaviour::isInvoking() const {
    return engine().isScheduled(*this, nullptr);
}

void Behaviour::handleAwake() {
    awake();
}
void Behaviour::handleEnable() {
    onEnable();
    // Enabling again after start has run does not queue it a second time.
    if (!started_) engine().queueStart(*this);
}
void Behaviour::handleDisable(bool deactivated) {
    onDisable();
    // Switching the object off ends its routines; disabling only the behaviour does not.
    if (deactivated) stopAllRoutines();
}
void Behaviour::handleDestroy() {
    onDestroy();
    stopAllRoutines();
    // Disabling leaves scheduled calls pending, so they have to be cancelled here.
    cancelInvoke();
}

}  // namespace qb
