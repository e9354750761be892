/*
 * Lets the player look around the level and puts the camera back afterwards. look_btn() stores the
 * camera's position and switches on the panel and the touch panning, which moves the main camera
 * by finger deltas; BackBu() undoes all of it. PlayerManager reads the open state and stops
 * steering the burglar meanwhile.
 */
#include "player/TouchCamera.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "state/GamePlayScript.h"

namespace qb {

void TouchCamera::start() {
    _transform = &transform();
    _camera = Camera::main(engine());
}

void TouchCamera::pan(Vec2 delta) {
    Camera* cam = _camera.get();
    if (!cam) return;
    const float dt = engine().clock().deltaTime;
    // Without inversion the camera moves against the finger: a delta of 10 at sensitivity 1 and dt
    // 0.02 shifts it by -0.2.
    const float sx = invertMoveX ? 1.f : -1.f, sz = invertMoveY ? 1.f : -1.f;
    Transform& t = cam->transform();
    t.setPosition(t.position() + Vec3(sx * delta.x * MoveSensitivityX * dt, 0.f,
                                      sz * delta.y * MoveSensitivityY * dt));
}

void TouchCamera::update() {
    const auto& touches = engine().input().touches();
    if (touches.empty()) {
        TakeFirstTouchOnly = TakeSecondTouchOnly = false;
        return;
    }
    const Touch& first = touches[0];
    if (touches.size() == 1) {
        // After the second finger has panned, a lone remaining finger is ignored until a new touch
        // begins or the glass is empty.
        if (first.phase == TouchPhase::Began) TakeFirstTouchOnly = TakeSecondTouchOnly = false;
        if (first.phase == TouchPhase::Moved && !TakeSecondTouchOnly) {
            TakeFirstTouchOnly = true;
            pan(first.deltaPosition);
        }
        return;
    }
    // A pan begun with one finger stays with the first touch, even when more fingers land.
    if (TakeFirstTouchOnly) {
        if (first.phase == TouchPhase::Moved && !TakeSecondTouchOnly) pan(first.deltaPosition);
        return;
    }
    if (touches.size() == 2) {
        const Touch& second = touches[1];
        if (second.phase == TouchPhase::Began) TakeSecondTouchOnly = false;
        if (second.phase == TouchPhase::Moved) {
            TakeSecondTouchOnly = true;
            pan(second.deltaPosition);
        }
    }
}

void cameraMovement::start() {
    player = engine().findWithTag("Player");
}

void drag_view::awake() {
    defineMethod("look_btn", [this] { look_btn(); });
    defineMethod("BackBu", [this] { BackBu(); });
}

void drag_view::update() {
    if (!open) return;
    const Input& in = engine().input();
    // The world runs on while the view is open; whatever holds it (a card, the level's end, the
    // pause) closes the view first, so its panel shows over the camera where it stood.
    if (in.backKeyDown() || in.focusLost() || GamePlayScript::levelCompleted_stop_movement)
        BackBu();
}

void drag_view::look_btn() {
    Camera* cam = Camera::main(engine());
    if (open || GamePlayScript::levelCompleted_stop_movement || !cam) return;
    open = true;
    // The `open` test above keeps a second press from storing a position that has already been
    // panned.
    cameraAt = cam->transform().position();
    if (view) view->setActive(true);
    if (touchCamera) touchCamera->setEnabled(true);
}

void drag_view::BackBu() {
    if (!open) return;
    open = false;
    // Panning goes off as the camera returns, so later touches do not move it from its stored
    // place.
    if (touchCamera) touchCamera->setEnabled(false);
    if (view) view->setActive(false);
    if (Camera* cam = Camera::main(engine())) cam->transform().setPosition(cameraAt);
}

}  // namespace qb
