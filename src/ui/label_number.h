#pragma once
// Numbers shown in labels: the countdown, the money and the cash are read back from their text.
#include <string>

namespace qb {

// The integer a label's text shows: optional blanks and sign, then the leading digits ("12" and
// "12s" read 12, "00" reads 0); a text without leading digits reads 0. Clamped to the int range.
int labelInt(const std::string& text);

}  // namespace qb
