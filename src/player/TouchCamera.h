#pragma once
// The view: a camera panned by dragging one finger (or a second finger), the look-around view of
// a level that uses it, and the camera's look-up of the burglar.
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

// Pans the main camera over the floor by a finger's movement: x with the screen's x, z with the
// screen's y. A drag by the first finger keeps the camera while a second finger comes and goes;
// with two fingers down and no first-finger drag, the second finger pans.
class TouchCamera : public Behaviour {
  public:
    float MoveSensitivityX = 3.f;
    float MoveSensitivityY = 3.f;
    bool invertMoveX = false;  // true: the camera moves with the finger, false: against it
    bool invertMoveY = false;

    void start() override;
    void update() override;

    bool firstTouchDragging() const { return TakeFirstTouchOnly; }
    bool secondTouchDragging() const { return TakeSecondTouchOnly; }

  private:
    void pan(Vec2 delta);

    Transform* _transform = nullptr;  // its own, alive as long as the behaviour
    Ref<Camera> _camera;
    bool TakeFirstTouchOnly = false;
    bool TakeSecondTouchOnly = false;
};

// Finds the burglar when it starts. It never moves the camera: the level content places it.
class cameraMovement : public Behaviour {
  public:
    void start() override;
    GameObject* target() const { return player.get(); }

  private:
    Ref<GameObject> player;
};

// The look-around view of a level, on the camera. "look_btn" lets the fingers drag the camera over
// the level while the world runs on (the burglar stands meanwhile); "BackBu" puts the camera back
// where it stood. It opens only while nothing holds the world, and closes as soon as something
// does. The back key and a lost focus close it first, before the level's pause opens (the camera
// steps before the level controller), so the pause is never hidden under the view.
class drag_view : public Behaviour {
  public:
    Ref<GameObject> view;  // the panel with the hint and the back button
    Ref<TouchCamera> touchCamera;

    void awake() override;
    void update() override;
    void look_btn();
    void BackBu();
    bool isOpen() const { return open; }

  private:
    bool open = false;
    Vec3 cameraAt{0.f};
};

}  // namespace qb
