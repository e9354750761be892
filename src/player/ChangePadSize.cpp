/*
 * Fits a joystick pad's picture and Widget to one pixel rectangle and swaps the picture on touch.
 * start() lays the pad out once; update() compares the screen with that of the last layout,
 * repeats the layout when they differ, and then reads the touches.
 */
#include "player/ChangePadSize.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"

namespace qb {

bool ChangePadSize::padRect(const std::string& name, const Rect& safeArea, Rect& out) {
    int x0 = 0;
    if (name == "Left Pad")
        x0 = 60;
    else if (name == "Right Pad")
        x0 = 610;
    else
        return false;
    // Whole pixels, multiplied before divided, as the layout was measured.
    const int w = static_cast<int>(safeArea.w), h = static_cast<int>(safeArea.h);
    // Integer division below drops the fraction: on an area 1280 px wide the right pad starts at
    // 610 * 1280 / 800 = 976, and its width of 214.4 becomes 214.
    const float x = std::round(safeArea.x), y = std::round(safeArea.y);
    out = Rect{x + static_cast<float>(x0 * w / 800), y + static_cast<float>(50 * h / 480),
               static_cast<float>(134 * w / 800), static_cast<float>(134 * h / 480)};
    return true;
}

void ChangePadSize::start() {
    gui = gameObject().getComponent<ScreenPicture>();
    layOut();
}

void ChangePadSize::layOut() {
    const Input& in = engine().input();
    Rect r;
    if (!gui || !padRect(gameObject().name(), safeScreenRect(in), r)) return;
    laidOutW = in.screenWidth();
    laidOutH = in.screenHeight();
    laidOutInsets = in.safeArea();
    gui->pixelInset = r;
    gui->texture = text;
    if (auto* w = gameObject().getComponent<Widget>()) {
        // Placed from the screen's bottom-left corner in the virtual pixels of the frame it is in.
        transform().setLocalScale(Vec3(1.f));
        w->anchor = Vec2(0.f);
        w->pivot = Vec2(0.f);
        w->offset = Vec2(0.f);
        // With anchor, pivot and offset at zero, the Widget sits at its frame's corner; the pixel
        // distance left from there is turned into virtual pixels, so 96 px at scale 2 is an offset
        // of 48.
        const Vec2 scale = w->pixelScale();
        const Rect at = w->screenRect();
        w->offset = (Vec2(r.x, r.y) - Vec2(at.x, at.y)) / scale;
        w->size = Vec2(r.w, r.h) / scale;
    }
}

void ChangePadSize::update() {
    if (!gui) return;
    const Input& in = engine().input();
    // A window that changed size or insets lays the pad out again.
    if (in.screenWidth() != laidOutW || in.screenHeight() != laidOutH ||
        in.safeArea() != laidOutInsets)
        layOut();
    const auto& touches = in.touches();
    if (touches.empty()) return;
    // The press test comes first so that the lift below wins: a finger that ends on the pad still
    // hits it here.
    for (const Touch& t : touches)
        if (gui->hitTest(t.position)) gui->texture = text1;
    const TouchPhase last = touches.back().phase;
    if (last == TouchPhase::Ended || last == TouchPhase::Canceled) gui->texture = text;
}

}  // namespace qb
