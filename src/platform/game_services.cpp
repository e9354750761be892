/*
 * Keeps one replaceable pointer to the game-services client and falls back to the local services
 * while it is null.
 */
#include "platform/game_services.h"

#include "platform/local_game_services.h"

namespace qb {

namespace {
GameServices* g_client = nullptr;
}

GameServices& GameServices::get() {
    return g_client ? *g_client : localGameServices();
}

void GameServices::install(GameServices* client) {
    g_client = client;
}

}  // namespace qb
