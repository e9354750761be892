#include "shell/game.h"

#include "hazards/hazards.h"
#include "level/level_loader.h"
#include "level/level_prefabs.h"
#include "level/scenes.h"
#include "objects/object_prefabs.h"
#include "platform/components.h"
#include "platform/demo_scene.h"
#include "platform/engine.h"

namespace qb {

void registerGame(Engine& engine) {
    // Level object types live in one table for the whole process; registering twice is harmless.
    registerLevelPrefabs();
    registerHazardTypes();
    registerLevelLoader(engine);
    registerObjectPrefabs(engine);
    registerMode1Scene(engine);
    registerHomeScene(engine);
    registerDemoScene(engine);
    AudioClips::loadManifest(QB_SOURCE_DIR "/assets/audio/clips.json");
}

}  // namespace qb
