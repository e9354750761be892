/*
 * Plugs the game into the desktop front end through a set of callbacks. The argument callback
 * stores a mode and a level in a shared record. The set-up callback then checks the pair,
 * registers the game and picks the scene: the one given, the boot scene, or the gameplay scene
 * after choosing the level. The walker callback reports where the burglar stands while the
 * joystick scheme is off.
 */
#include "shell/desktop_levels.h"

#include <memory>

#include "ads/ads.h"
#include "art/art.h"
#include "art/looks.h"
#include "platform/engine.h"
#include "player/PlayerManager.h"
#include "shell/game.h"
#include "shell/local_services.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"

namespace qb {

DesktopExtension desktopLevelExtension() {
    struct Asked {
        int mode = 0, level = 0;
    };
    // Shared ownership, because the lambdas that hold it run after this function has returned. A 0
    // means the option was not given, which no accepted value can be, as both ranges start at 1.
    auto asked = std::make_shared<Asked>();
    DesktopExtension ext;
    ext.usage = "  --mode M --level L    start level L (1..18) of mode M (1..3)\n";
    ext.pictures = {art::catalogue, art::makePicture};
    ext.parseArg = [asked](const std::vector<std::string>& args, std::size_t i,
                           std::string* error) {
        const std::string& a = args[i];
        // The answer is 0 for an argument that is not handled here, -1 with a message for a bad
        // one, and 2 for an option taken together with its value.
        if (a != "--mode" && a != "--level") return 0;
        if (i + 1 >= args.size()) {
            *error = a + " needs a value";
            return -1;
        }
        const std::string& v = args[i + 1];
        const bool mode = a == "--mode";
        if (!parseWholeNumber(v, 1, mode ? kModeCount : kLevelsPerMode,
                              mode ? &asked->mode : &asked->level)) {
            *error = "bad value for " + a + ": '" + v + "' (" + (mode ? "1 to 3" : "1 to 18") + ")";
            return -1;
        }
        return 2;
    };
    ext.setUp = [asked](DesktopRun& run, std::string* error) {
        // True when just one of the two was given, such as --mode 2 alone. Both checks come before
        // the registration, so a refused run leaves the engine untouched.
        if ((asked->mode == 0) != (asked->level == 0)) {
            *error = "--mode and --level go together";
            return false;
        }
        if (asked->mode != 0 && !run.options.scene.empty()) {
            *error = "--scene cannot be combined with --mode/--level";
            return false;
        }
        registerGame(run.engine);
        art::setFurnishing(true);  // a drawn world: the levels get their furniture
        setUpLocalGameServices();
        installAds(run.engine);
        if (!run.options.scene.empty()) return true;
        // The game boots as a phone does; --mode/--level jump straight into a level.
        if (asked->mode == 0) {
            run.options.scene = kBootScene;
            return true;
        }
        chooseLevel(asked->mode, asked->level);  // both checked by the argument parser
        run.options.scene = kGameplayScene;
        run.runArgs =
            "--mode " + std::to_string(asked->mode) + " --level " + std::to_string(asked->level);
        return true;
    };
    ext.keyWalker = [](Engine& engine) -> std::optional<Vec3> {
        GameObject* burglar = engine.findWithTag("Player");
        if (!burglar || !burglar->getComponent<PlayerManager>() || GamePlayScript::isJoystick)
            return std::nullopt;
        return burglar->transform().position();
    };
    return ext;
}

}  // namespace qb
