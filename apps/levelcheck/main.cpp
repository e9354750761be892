/*
 * Passes the arguments after the program name to the level checker with both output streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "shell/level_checks.h"

int main(int argc, char** argv) {
    return qb::levelCheckMain(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                              std::cerr);
}
