// The stored flag and integer records, and scalar entries, read from arbitrary stored text:
// a damaged record reads as empty, a good one reads back as it was written.
#include "fuzz_input.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {
qb::PrefStore& store() {
    static qb::PrefStore s;
    static const bool opened = [] {
        qb::setLogEcho(false);
        return s.open(":memory:");
    }();
    if (!opened) __builtin_trap();
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::PrefStore& s = store();
    qb::clearLog();
    const std::string stored = qb::fuzz::text(data, size);
    s.setString("k", stored);
    const std::vector<bool> flags = s.getFlagArray("k");
    const std::vector<int> ints = s.getIntArray("k");
    (void)s.getInt("k");
    (void)s.getFlag("k");
    // What reads as a record is written back the same way and reads the same again.
    if (!flags.empty()) {
        s.setFlagArray("f", flags);
        if (s.getFlagArray("f") != flags) __builtin_trap();
    }
    if (!ints.empty()) {
        s.setIntArray("i", ints);
        if (s.getIntArray("i") != ints) __builtin_trap();
    }
    s.commit();
    return 0;
}
