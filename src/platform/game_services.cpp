#include "platform/game_services.h"

namespace qb {

namespace {
GameServices* g_client = nullptr;
}

GameServices& GameServices::get() {
    static GameServices local;
    return g_client ? *g_client : local;
}

void GameServices::install(GameServices* client) { g_client = client; }

}  // namespace qb
