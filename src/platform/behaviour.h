#pragma once
// Behaviours: the game's scripts. Lifecycle hooks, timed routines (C++20 coroutines) started and
// stopped by name, scheduled calls by name, and methods callable by name (scheduled calls, button
// clicks, messages).
#include <coroutine>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/object.h"

namespace qb {

class Collider;

// A timed routine. Write it as a coroutine returning Routine that co_awaits WaitSeconds or
// NextFrame.
class Routine {
  public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame };
        Wait wait = Wait::None;
        double resumeAt = 0;         // scaled time at which a timed wait is over
        std::int64_t waitFrame = 0;  // frame in which the routine suspended
        // Frames come from the object blocks, so the routines of a level's many watchers sit
        // together, as their owners do, instead of wherever the general allocator puts them.
        static void* operator new(std::size_t size) { return object_memory::allocate(size); }
        static void operator delete(void* p) { object_memory::release(p); }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

// co_await WaitSeconds{1.5f}: resumes on the first frame whose scaled time is at least 1.5 s after
// the frame in which it was awaited. Holds while the time scale is 0.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame, whatever the time scale.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

class Behaviour : public Component {
  public:
    ~Behaviour() override;

    // Lifecycle, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contacts, delivered after each physics step. `other` is the collider touched.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(Collider& other) {}
    virtual void onCollisionStay(Collider& other) {}
    virtual void onCollisionExit(Collider& other) {}

    // Timed routines. Starting runs the routine at once up to its first wait. Starting on an
    // inactive object logs a line and does nothing. Several routines may share a name; stopping by
    // name stops them all.
    void startRoutine(const std::string& name, Routine routine);
    void stopRoutine(const std::string& name);
    void stopAllRoutines();
    bool isRoutineRunning(const std::string& name) const;

    // Methods callable by name (scheduled calls, click messages, sendMessage).
    void defineMethod(const std::string& name, std::function<void()> fn);
    bool hasMethod(const std::string& name) const { return methods_.count(name) != 0; }
    bool callMethod(const std::string& name);

    // Scheduled calls of defined methods, in scaled time. They keep running while the behaviour is
    // disabled or its object inactive, and end when the behaviour is destroyed.
    void invoke(const std::string& method, float delay);
    void invokeRepeating(const std::string& method, float delay, float rate);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;
    bool isInvoking() const;

    bool started() const { return started_; }

  protected:
    void handleAwake() override;
    void handleEnable() override;
    void handleDisable(bool deactivated) override;
    void handleDestroy() override;

  private:
    friend class Engine;
    std::map<std::string, std::function<void()>> methods_;
    bool started_ = false;
    std::uint64_t order_ = 0;  // creation order, for frame steps
};

}  // namespace qb
