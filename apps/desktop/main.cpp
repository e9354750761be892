#include "desktop/app.h"
#include "shell/desktop_levels.h"

int main(int argc, char** argv) {
    qb::registerDesktopExtension(qb::desktopLevelExtension());
    return qb::runDesktop(std::vector<std::string>(argv + 1, argv + argc));
}
