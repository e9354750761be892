#include "platform/sim.h"

int main(int argc, char** argv) { return qb::runSim(argc, argv); }
