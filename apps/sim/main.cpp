#include "platform/sim.h"
#include "shell/sim_levels.h"

int main(int argc, char** argv) {
    qb::registerLevelSimExtension();
    return qb::runSim(argc, argv);
}
