/*
 * Turns level resource paths into .tmj files and installs the engine callback that loads them.
 * Both the callback and levelShipped check the path's form before a file name is built from it;
 * levelFilePath itself does no checking.
 */
#include "levelfile/level_loader.h"

#include <cctype>

#include "levelfile/level_format.h"
#include "platform/asset_root.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace qb {

std::string levelsDir() {
    std::string dir = gameSettings().getString("assets.levels", "");
    return dir.empty() ? assetPath("levels") : dir;
}

bool isLevelResource(const std::string& path) {
    const auto slash = path.find('/');
    // A slash at index 4 means no digit follows "Mode", so "Mode/x" is refused while "Mode1/x"
    // passes.
    if (slash == std::string::npos || path.rfind("Mode", 0) != 0 || slash == 4) return false;
    for (std::size_t i = 4; i < slash; ++i)
        if (!std::isdigit(static_cast<unsigned char>(path[i]))) return false;
    if (slash + 1 == path.size()) return false;
    // Dots and further slashes fail here, so "Mode1/../x" never becomes a file path.
    for (std::size_t i = slash + 1; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

std::string levelFilePath(const std::string& resourcePath) {
    return levelsDir() + "/" + resourcePath + ".tmj";
}

bool levelShipped(const std::string& resourcePath) {
    return isLevelResource(resourcePath) && fileExists(levelFilePath(resourcePath));
}

void registerLevelLoader(Engine& engine) {
    engine.setResourceLoader([](Engine& e, const std::string& path) -> GameObject* {
        // A path of another form gives null without a log line; only a failed load is logged.
        if (!isLevelResource(path)) return nullptr;
        std::string error;
        GameObject* root =
            loadLevelFile(e, path, levelFilePath(path), &error, MapUse::PlayableLevel);
        if (!root) logLine(error);
        return root;
    });
}

}  // namespace qb
