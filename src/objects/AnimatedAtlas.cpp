/*
 * Picks the frame from the clock rather than by counting updates, so a slow frame skips images
 * instead of slowing the animation.
 */
#include "objects/AnimatedAtlas.h"

#include <cmath>

#include "platform/engine.h"
#include "state/GamePlayScript.h"

namespace qb {

void AnimatedAtlas::start() {
    gameplayscript = GamePlayScript::onUiRoot(engine());
}

void AnimatedAtlas::update() {
    if (GamePlayScript::levelCompleted_stop_movement) return;
    if (gameplayscript && gameplayscript->isAllFreezePowerValueStart) return;
    if (tileX < 1 || tileY < 1) return;  // no sheet to play
    const int frames = tileX * tileY;
    const double t = engine().clock().time * framesPerSecond;
    index = static_cast<int>(std::fmod(t, static_cast<double>(frames)));
    size = Vec2(1.f / static_cast<float>(tileX), 1.f / static_cast<float>(tileY));
    uIndex = index % tileX;
    vIndex = index / tileX;
    // Texture v grows upwards, so the top row starts at 1 - size.y. On a 4 by 2 sheet, frame 5 is
    // column 1, row 1, giving offset (0.25, 0).
    offset = Vec2(static_cast<float>(uIndex) * size.x,
                  1.f - size.y - static_cast<float>(vIndex) * size.y);
    rand = gameObject().getComponent<MeshRenderer>();
    if (!rand) return;
    rand->material.textureOffset = offset;
    rand->material.textureScale = size;
}

}  // namespace qb
