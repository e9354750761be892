#include "platform/asset_root.h"

#include <filesystem>
#include <system_error>

namespace qb {
namespace fs = std::filesystem;

namespace {

bool holdsAssets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "settings.toml", ec);
}

// Empty where the system does not say (then only the source tree is looked at).
fs::path programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

}  // namespace

std::string assetRoot() {
#ifdef __ANDROID__
    // The package's assets, which SDL's file functions open by their relative paths.
    return "";
#endif
    if (const fs::path bin = programFolder(); !bin.empty())
        for (const fs::path& dir : {bin / "assets", bin.parent_path() / "share" / "quobblet"})
            if (holdsAssets(dir)) return dir.lexically_normal().string();
    return QB_SOURCE_DIR "/assets";
}

std::string assetPath(const std::string& relative) {
    const std::string root = assetRoot();
    return root.empty() ? relative : root + "/" + relative;
}

std::string assetOrAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : assetPath(path);
}

}  // namespace qb
