/*
 * Fills an engine with what the game's scenes are built from: level object types, the level
 * loader, prefabs and the scenes themselves, and loads the list of audio clips. It must run before
 * the first scene is loaded, and a second engine needs a call of its own.
 */
#include "shell/game.h"

#include "hazards/MachineGun.h"
#include "hazards/hazard_types.h"
#include "level/basic_types.h"
#include "level/scenes.h"
#include "levelfile/level_loader.h"
#include "menus/home.h"
#include "menus/load_levels.h"
#include "objects/object_prefabs.h"
#include "platform/asset_root.h"
#include "platform/components.h"
#include "platform/demo_scene.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/vintaro_engine.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"

namespace qb {

void registerGame(Engine& engine) {
    // Level object types live in one table for the whole process; registering twice is harmless.
    registerBasicLevelTypes();
    registerHazardTypes();
    registerLevelLoader(engine);
    registerObjectPrefabs(engine);
    registerHazardPrefabs(engine);
    registerGameplayScene(engine);
    registerHomeScene(engine);
    registerEngineScene(engine);
    registerDemoScene(engine);
    // Takes no engine, unlike the registrations above; the path is resolved by assetPath.
    AudioClips::loadManifest(assetPath("audio/clips.json"));
}

}  // namespace qb
