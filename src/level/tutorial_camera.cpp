/*
 * Redraws a fan of ray lines on each update, casting every ray through the physics world and
 * ending it at its first hit.
 */
#include "level/tutorial_camera.h"

#include "hazards/CcCam.h"
#include "hazards/danger_look.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace qb {

void TutorialCameraSight::update() {
    const Vec3 origin = transform().position();
    const Quat rot = transform().rotation();
    for (std::size_t i = 0; i < rays.size(); ++i) {
        LineRenderer* line = rays[i].get();
        if (!line) continue;
        const Vec3 dir = glm::normalize(rot * CcCam::kLocalRays[i]);
        RaycastHit hit;
        Vec3 end =
            engine().physics().raycast(origin, dir, reach, &hit) ? hit.point : origin + dir * reach;
        // Brought back to the origin's height, so a tilted ray is still drawn level.
        end.y = origin.y;
        danger_look::drawRay(*line, origin, end, color, width, false);
    }
}

}  // namespace qb
