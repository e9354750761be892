#pragma once
// Plays a sprite-sheet animation on its object's material (the burglar's walk, for one). The sheet
// has tileX columns and tileY rows; frames run left to right from the top-left tile, then down.
// The animation holds its frame while the world is frozen or the freeze power runs.
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class GamePlayScript;

class AnimatedAtlas : public Behaviour {
  public:
    int tileX = 1;
    int tileY = 1;
    float framesPerSecond = 16.f;

    void start() override;
    void update() override;

    int currentIndex() const { return index; }

  private:
    int index = 0;
    Vec2 size{1.f};
    int uIndex = 0, vIndex = 0;
    Vec2 offset{0.f};
    Ref<GamePlayScript> gameplayscript;
    MeshRenderer* rand = nullptr;  // looked up every frame
};

}  // namespace qb
