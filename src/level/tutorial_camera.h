#pragma once
// The first tutorial's demonstration camera shows the sight the card explains: the five rays of a
// wall camera, each drawn up to the first thing it meets. It watches nobody.
#include <array>

#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class TutorialCameraSight : public Behaviour {
  public:
    std::array<Ref<LineRenderer>, 5> rays;  // on the camera's head, in the wall camera's ray order
    float reach = 3.7f;
    Color color{1.f, 0.28f, 0.22f, 0.95f};
    float width = 0.06f;

    void update() override;
};

}  // namespace qb
