// Frame cost of the engine core: frame steps, routines and scheduled calls of many behaviours.
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace qb {
namespace {

// A typical light behaviour: moves its object a little each frame and runs a one-second routine.
class Wanderer : public Behaviour {
  public:
    void start() override { startRoutine("pulse", pulse()); }
    void update() override {
        transform().translate(Vec3(0.f, 0.f, 0.01f));
        if (transform().position().z > 10.f) transform().setPosition(Vec3(0.f));
    }
    Routine pulse() {
        for (;;) {
            co_await WaitSeconds{1.f};
            ++pulses;
        }
    }
    int pulses = 0;
};

void BM_FrameWithBehaviours(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.createObject("w" + std::to_string(i))->addComponent<Wanderer>();
    e.step(1.f / 60.f);
    for (auto _ : state) e.step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace qb
