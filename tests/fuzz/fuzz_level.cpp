// The level loader on arbitrary map files: it builds the level or refuses it with one line,
// leaving nothing half-built.
#include "fuzz_input.h"
#include "hazards/hazard_types.h"
#include "level/basic_types.h"
#include "level/level_format.h"
#include "platform/engine.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qb::SetLogEcho(false);
    qb::registerBasicLevelTypes();
    qb::registerHazardTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = qb::fuzz::writeInput(data, size, ".tmj");
    qb::ClearLog();
    qb::Engine engine;
    std::string error;
    qb::GameObject* root = qb::loadLevelFile(engine, "Mode1/fuzz", file, &error);
    if (!root && error.empty()) __builtin_trap();              // a refusal must say why
    if (!root && engine.objectCount() != 0) __builtin_trap();  // nothing left half-built
    // A level that loads must also run.
    if (root)
        for (int i = 0; i < 3; ++i) engine.step(1.f / 60.f);
    return 0;
}
