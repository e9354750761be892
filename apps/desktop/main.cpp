#include "platform/desktop/app.h"

int main(int argc, char** argv) {
    return qb::runDesktop(std::vector<std::string>(argv + 1, argv + argc));
}
