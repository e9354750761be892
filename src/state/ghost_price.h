#pragma once
// What "Show me the way" costs: a rewarded video, or, with the setting ghost.cash_price above 0,
// that much of the player's saved cash while he has it (the video while he is short of it).
#include <string>

namespace qb {

int ghostCashPrice();
// The offer's button text: "Show me the way", and the cash price when there is one.
std::string ghostOfferText();

}  // namespace qb
