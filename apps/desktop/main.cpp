// On Android SDL_main.h renames main to SDL_main, which SDL's activity calls on its game thread;
// elsewhere it changes nothing.
#include <SDL_main.h>

#include "desktop/app.h"
#include "shell/desktop_levels.h"

int main(int argc, char** argv) {
    qb::registerDesktopExtension(qb::desktopLevelExtension());
    return qb::runDesktop(std::vector<std::string>(argv + 1, argv + argc));
}
