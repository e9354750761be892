#pragma once
#include <string>

namespace qb {

// The language the player prefers as SDL_GetPreferredLocales gives it (on a phone, the first of
// the system's languages), as languageName() names it; empty when SDL tells none.
std::string preferredLanguage();

}  // namespace qb
