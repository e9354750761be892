#pragma once
// The headless runner's level mode: `--mode M --level L [--max-seconds S]` enters a level as the
// level page does and reports the outcome, stars, score, money, the timer's text and every saved
// key.

namespace qb {

void registerLevelSimExtension();

}  // namespace qb
