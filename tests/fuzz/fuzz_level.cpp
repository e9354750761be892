// The level loader on arbitrary map files: it builds the level or refuses it with one line,
// leaving nothing half-built.
#include "fuzz_input.h"
#include "hazards/hazard_types.h"
#include "level/basic_types.h"
#include "levelfile/level_format.h"
#include "platform/engine.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qb::setLogEcho(false);
    qb::registerBasicLevelTypes();
    qb::registerHazardTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = qb::fuzz::writeInput(data, size, ".tmj");
    qb::clearLog();
    qb::Engine engine;
    std::string error;
    qb::GameObject* root = qb::loadLevelFile(engine, "Mode1/fuzz", file, &error);
    if (!root && error.empty()) __builtin_trap();  // a refusal must say why
    // A refused level's objects go at the end of the frame, as every destroyed object does; after
    // it nothing is left half-built. A level that loads must also run.
    for (int i = 0; i < (root ? 3 : 1); ++i) engine.step(1.f / 60.f);
    if (!root && engine.objectCount() != 0) __builtin_trap();
    return 0;
}
