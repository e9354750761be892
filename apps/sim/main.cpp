/*
 * Registers the level and ad extensions before the simulator run starts.
 */
#include "platform/sim.h"
#include "shell/sim_ads.h"
#include "shell/sim_levels.h"

int main(int argc, char** argv) {
    qb::registerLevelSimExtension();
    qb::registerAdsSimExtension();
    return qb::runSim(argc, argv);
}
