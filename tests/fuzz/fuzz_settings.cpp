// The settings file on arbitrary text, on top of the shipped defaults: it is taken or refused
// with a log line, and every getter still answers.
#include <algorithm>
#include <vector>

#include "fuzz_input.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace {
qb::Settings& settings() {
    static qb::Settings s;
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qb::setLogEcho(false);
    if (!settings().loadDefaults(std::string(QB_SOURCE_DIR) + "/assets/settings.toml"))
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::clearLog();
    qb::Settings& s = settings();
    const std::string text = qb::fuzz::text(data, size);
    s.loadUser(qb::fuzz::writeInput(data, size, ".toml"), true);
    // The same text as command-line overrides, one per line.
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at <= text.size() && items.size() < 64) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        items.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    s.applyOverrides(items);
    for (const char* key : {"store.path", "audio.effects_volume", "display.width",
                            "display.fullscreen", "mail.port"}) {
        (void)s.has(key);
        (void)s.getInt(key);
        (void)s.getFloat(key);
        (void)s.getBool(key);
        (void)s.getString(key);
    }
    return 0;
}
