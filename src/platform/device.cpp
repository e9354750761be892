#include "platform/device.h"

namespace qb {

namespace {
Device* g_device = nullptr;
}

Device& Device::get() {
    static Device local;
    return g_device ? *g_device : local;
}

void Device::install(Device* client) {
    g_device = client;
}

}  // namespace qb
