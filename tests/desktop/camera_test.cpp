// What the window draws at a pixel is what the game maps that pixel to: the drawing projection
// agrees with Camera::worldToScreenPoint for any camera pose and screen.
#include <gtest/gtest.h>

#include "platform/components.h"
#include "desktop/world_draw.h"
#include "platform/engine.h"

namespace qb {
namespace {

TEST(CameraProjection, MatchesTheCamerasScreenPoints) {
    const struct {
        Vec3 position, euler;
        float size;
        int w, h;
    } cases[] = {
        {{0, 20, 0}, {90, 0, 0}, 6.f, 1280, 720},    // the gameplay view, straight down
        {{3, 15, -2}, {90, 0, 0}, 4.5f, 800, 480},   // moved over a map
        {{1, 12, 5}, {90, 35, 0}, 6.f, 720, 1280},   // turned, on a portrait screen
        {{0, 8, -10}, {55, 0, 0}, 5.f, 1920, 1080},  // tilted, as a menu scene might look
        {{-4, 6, 2}, {30, 200, 10}, 3.f, 640, 640},  // any pose at all
    };
    const Vec3 points[] = {{0, 0, 0}, {2.5f, 0, -1.75f}, {-7, 1.2f, 4}, {5, 0.5f, 5}, {-3, 0, -6}};
    for (const auto& c : cases) {
        Engine engine;
        engine.input().setScreenSize(c.w, c.h);
        GameObject* obj = engine.createObject("cam");
        obj->transform().setPosition(c.position);
        obj->transform().setEulerAngles(c.euler);
        Camera* cam = obj->addComponent<Camera>();
        cam->orthographicSize = c.size;
        const glm::mat4 vp =
            cameraViewProjection(*cam, static_cast<float>(c.w), static_cast<float>(c.h));
        for (const Vec3& p : points) {
            const Vec4 clip = vp * Vec4(p, 1.f);
            const Vec2 ndc = Vec2(clip) / clip.w;
            const Vec2 pixel = (ndc + Vec2(1.f)) * 0.5f * Vec2(c.w, c.h);
            const Vec3 want = cam->worldToScreenPoint(p);
            EXPECT_NEAR(pixel.x, want.x, 1e-2f) << c.euler.x << "," << c.euler.y;
            EXPECT_NEAR(pixel.y, want.y, 1e-2f) << c.euler.x << "," << c.euler.y;
            // In front of the camera and inside the depth range: it is drawn.
            EXPECT_LT(std::abs(clip.z / clip.w), 1.f);
        }
    }
}

}  // namespace
}  // namespace qb
