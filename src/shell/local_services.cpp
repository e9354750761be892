/*
 * Sets up the desktop's game services for a run and later reads them back as JSON. Setup picks the
 * database path, then hands over the sign-in behaviour, the consent check and the catalogue, and
 * installs the services last. The report turns configured ids back into names. Both halves work on
 * the one localGameServices() object, so the report shows what that setup led to.
 */
#include "shell/local_services.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "menus/GPGSIds.h"
#include "platform/engine.h"
#include "platform/local_game_services.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"

namespace qb {

namespace {

// The name an id was configured for, or the id itself.
std::string nameOf(const std::string& id) {
    // The leaderboard is compared first, then each achievement; an id that matches none is
    // returned unchanged, so a report entry never loses its identity.
    if (id == GPGSIds::id(GPGSIds::leaderboard_best_score)) return GPGSIds::leaderboard_best_score;
    for (const std::string& name : GPGSIds::achievementNames())
        if (GPGSIds::id(name) == id) return name;
    return id;
}

}  // namespace

bool privacyAccepted() {
    // The flag reads inverted: a stored true means not accepted. A missing key counts as not
    // accepted too, which is why hasKey is asked first.
    PrefStore& p = prefStore();
    return p.hasKey(key::isPrivacyPolicy) && !p.getFlag(key::isPrivacyPolicy);
}

bool setUpLocalGameServices(const Settings& settings) {
    LocalGameServices& services = localGameServices();
    std::string path = settings.getString("services.path");
    if (path.empty()) {
        // A store at saves/prefs.db gives saves/game_services.sqlite; a bare prefs.db has no
        // parent path and gives the plain file name, relative to the working directory.
        const std::filesystem::path store(prefStore().path());
        path = (store.has_parent_path() ? store.parent_path() / "game_services.sqlite"
                                        : std::filesystem::path("game_services.sqlite"))
                   .string();
    }
    // A failed open only lowers the result; the configuration and the install below still run.
    bool ok = services.open(path);
    LocalGameServices::SignIn mode = LocalGameServices::SignIn::Fail;
    const std::string asked = settings.getString("services.sign_in", "succeed");
    if (!parseSignIn(asked, &mode)) {
        logLine("game services: services.sign_in \"" + asked +
                "\" is not succeed, fail, late or never; sign-in fails");
        ok = false;
    }
    services.setSignIn(mode, settings.getInt("services.answer_frames", 2),
                       settings.getInt("services.late_frames", 600));
    // The function itself is passed, not its present result, so acceptance later in the run can
    // still count.
    services.setConsentCheck(privacyAccepted);
    std::vector<LocalGameServices::Item> achievements;
    for (const std::string& name : GPGSIds::achievementNames())
        achievements.push_back({GPGSIds::id(name), GPGSIds::title(name)});
    services.setCatalogue(std::move(achievements),
                          {{GPGSIds::id(GPGSIds::leaderboard_best_score),
                            GPGSIds::title(GPGSIds::leaderboard_best_score)}});
    GameServices::install(&services);
    return ok;
}

nlohmann::json localServicesReport() {
    const LocalGameServices& services = localGameServices();
    nlohmann::json reports = nlohmann::json::array();
    for (const LocalGameServices::Report& r : services.reports()) {
        nlohmann::json item = {{"name", nameOf(r.id)}, {"accepted", r.accepted}};
        // Only score reports carry a score field; readers must not expect it on others.
        if (r.kind == "score") item["score"] = static_cast<long long>(r.value);
        reports.push_back(item);
    }
    nlohmann::json unlocked = nlohmann::json::array();
    for (const LocalGameServices::StoredAchievement& a : services.achievements())
        if (a.unlocked) unlocked.push_back(nameOf(a.id));
    const auto best = services.bestScore(GPGSIds::id(GPGSIds::leaderboard_best_score));
    // Stays null without a current engine or when neither screen is found; if both were found, the
    // leaderboard, tested last, would win.
    nlohmann::json screen = nullptr;
    if (Engine::hasCurrent())
        for (const char* name : {"GameServicesAchievements", "GameServicesLeaderboard"})
            if (Engine::current().find(name)) screen = name;
    return {{"signed_in", services.isSignedIn()},
            {"sign_in_requests", services.signInRequests()},
            {"reports", reports},
            {"unlocked", unlocked},
            {"best_score", best ? nlohmann::json(*best) : nlohmann::json(nullptr)},
            {"popup", services.popupPosition() == PopupPosition::Top ? "top" : "bottom"},
            {"screen", screen}};
}

}  // namespace qb
