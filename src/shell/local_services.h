#pragma once
// The desktop's game services for a run: the local services (platform/local_game_services.h) on
// their file, answering sign-in as the settings say, knowing the game's achievements and
// leaderboard, and signing nobody in before the privacy notice is accepted.
#include <nlohmann/json_fwd.hpp>

#include "platform/settings.h"

namespace qb {

// Whether the player accepted the privacy notice: "isPrivacyPolicy" stored and false.
bool privacyAccepted();

// Opens localGameServices() at services.path, or at game_services.sqlite beside the preference
// store, and configures it from services.*. False when the file could not be used (the services
// then keep this run's data in memory) or services.sign_in is not a known answer (then "fail").
bool setUpLocalGameServices(const Settings& settings = gameSettings());

// What the local services did in this run and hold now, for the runner's report: signed_in,
// sign_in_requests, reports (by achievement or leaderboard name), unlocked (names), best_score,
// popup ("top" or "bottom") and screen (the services' screen shown at the end, or null).
nlohmann::json localServicesReport();

}  // namespace qb
