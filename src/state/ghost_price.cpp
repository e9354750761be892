/*
 * Reads the setting anew at each call; a missing or negative price counts as 0, and 0 adds no
 * price.
 */
#include "state/ghost_price.h"

#include <algorithm>

#include "platform/settings.h"

namespace qb {

int ghostCashPrice() {
    return std::max(0, gameSettings().getInt("ghost.cash_price", 0));
}

std::string ghostOfferText() {
    const int price = ghostCashPrice();
    return price > 0 ? "Show me the way: $" + std::to_string(price) : "Show me the way";
}

}  // namespace qb
