/*
 * Copies the first locale's language before the list is freed and maps it with languageName; no
 * language gives an empty string.
 */
#include "desktop/preferred_language.h"

#include <SDL.h>

#include "platform/device.h"

namespace qb {

std::string preferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "";
    const std::string first = locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    return first.empty() ? "" : languageName(first);
}

}  // namespace qb
