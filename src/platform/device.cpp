/*
 * Answers questions about the device from uname and the locale environment variables.
 */
#include "platform/device.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <utility>

namespace qb {

std::string Device::osDescription() const {
    utsname u{};
    return uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "";
}

std::string Device::model() const {
    utsname u{};
    return uname(&u) == 0 ? u.machine : "";
}

// From the locale the program runs in.
std::string Device::systemLanguage() const {
    // The first variable that is set and not empty decides: with LC_ALL empty, LC_MESSAGES unset
    // and LANG "de_DE.UTF-8" the answer is "German".
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(n); v && *v) return languageName(v);
    return languageName("");
}

std::string languageName(const std::string& locale) {
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"en", "English"}, {"es", "Spanish"},    {"fr", "French"},  {"de", "German"},
        {"it", "Italian"}, {"pt", "Portuguese"}, {"ru", "Russian"}, {"ja", "Japanese"},
        {"zh", "Chinese"}, {"ko", "Korean"},     {"ar", "Arabic"},  {"hi", "Hindi"},
        {"tr", "Turkish"}, {"nl", "Dutch"},      {"pl", "Polish"}};
    // Only the first two characters count, so "pt-BR" and "pt_PT" both give "Portuguese". The
    // match is case-sensitive, and a shorter or empty name simply finds no entry.
    const std::string code = locale.substr(0, 2);
    for (const auto& [c, name] : kLanguages)
        if (code == c) return name;
    return "Unknown";
}

}  // namespace qb
