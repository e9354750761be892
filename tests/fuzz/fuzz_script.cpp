// The input-script reader on arbitrary text: it returns steps or one error line, nothing else.
#include "fuzz_input.h"
#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto steps = qb::parseScript(qb::fuzz::text(data, size), "fuzz.txt", &error);
    if (!steps && error.empty()) __builtin_trap();  // a refusal must say why
    if (steps)
        for (const qb::ScriptStep& s : *steps) (void)qb::formatStep(s);
    return 0;
}
