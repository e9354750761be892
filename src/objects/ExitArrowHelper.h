#pragma once
// The arrow that hints at the way out: shown two seconds into the level, then again every 30
// seconds of level time, each time fading in, staying three seconds and fading out. It only
// shows and hides; where the arrow lies and which way it points is set when the level is built.
// It runs whatever the state of the level.
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class ExitArrowHelper : public Behaviour {
  public:
    void awake() override;
    void start() override;
    void update() override;

    bool showing() const { return canShow; }
    float alpha() const { return mat ? mat->color.a : 0.f; }

  private:
    void helperCycle();
    void ManageCycles();
    void beginShowing();
    Routine firstShowing();
    Routine Stop();

    float delayToStart = 2.f;  // also the wait between the start of the fade-out and hiding
    float showTime = 3.f;
    int cycleStep = 30;
    int cycleDelay = 30;  // level time of the next later showing
    bool canShow = false;
    Material* mat = nullptr;  // the arrow renderer's own material
    Ref<MeshRenderer> renderer;
};

}  // namespace qb
