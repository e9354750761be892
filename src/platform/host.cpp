/*
 * Hands out the installed host, or a function-local recording one while none is.
 */
#include "platform/host.h"

namespace qb {

namespace {
Host* g_host = nullptr;
}

Host& Host::get() {
    static Host local;
    return g_host ? *g_host : local;
}

void Host::install(Host* client) {
    g_host = client;
}

}  // namespace qb
