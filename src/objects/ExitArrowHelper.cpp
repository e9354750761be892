/*
 * Runs the arrow's show cycle from level time. Each showing makes the renderer visible, raises a
 * flag that the per-frame fade follows, and starts a routine that lowers the flag and later hides
 * the renderer.
 */
#include "objects/ExitArrowHelper.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

void ExitArrowHelper::awake() {
    renderer = gameObject().getComponent<MeshRenderer>();
    // Points into the renderer's material. Without a renderer it stays null, and the fade and
    // alpha() then do nothing.
    mat = renderer ? &renderer->material : nullptr;
    cycleDelay = cycleStep;
    if (!renderer) return;
    renderer->setEnabled(false);
    mat->color.a = 0.f;
}

void ExitArrowHelper::start() {
    startRoutine("firstShowing", firstShowing());
}

Routine ExitArrowHelper::firstShowing() {
    co_await WaitSeconds{delayToStart};
    beginShowing();
}

void ExitArrowHelper::beginShowing() {
    if (renderer) renderer->setEnabled(true);
    canShow = true;
    startRoutine("Stop", Stop());
}

void ExitArrowHelper::update() {
    helperCycle();
    ManageCycles();
}

// Half a second each way; the last step may pass 1 or 0 a little, which draws the same.
void ExitArrowHelper::helperCycle() {
    if (!mat) return;
    const float step = 2.f * engine().clock().deltaTime;
    if (canShow && mat->color.a < 1.f) mat->color.a += step;
    if (!canShow && mat->color.a > 0.f) mat->color.a -= step;
}

void ExitArrowHelper::ManageCycles() {
    if (engine().clock().timeSinceLevelLoad <= cycleDelay) return;
    logLine("Show Helper Again at Second: #" + std::to_string(cycleDelay));
    beginShowing();
    cycleDelay += cycleStep;
}

Routine ExitArrowHelper::Stop() {
    // For the first showing, begun at second 2, the fade-out starts at 5 and the renderer goes off
    // at 7, well after the half-second fade.
    co_await WaitSeconds{showTime};
    canShow = false;
    co_await WaitSeconds{delayToStart};
    if (renderer) renderer->setEnabled(false);
}

}  // namespace qb
