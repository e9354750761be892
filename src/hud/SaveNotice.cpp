#include "hud/SaveNotice.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/ui_build.h"

namespace qb {
namespace {
constexpr int kDepthAboveAll = 100;
constexpr Color kWarning{1.f, 0.45f, 0.35f, 1.f};
}  // namespace

void SaveNotice::update() {
    const bool failing = prefStore().saveFailing();
    if (failing && !label_) {
        label_ = makeLabel(engine(), &gameObject(), kName, anchor::kBottom, Vec2(0.f, 28.f),
                           Vec2(640.f, 32.f), kText, 22.f, kWarning);
        label_->getComponent<Widget>()->depth = kDepthAboveAll;
    }
    if (GameObject* l = label_.get(); l && l->activeSelf() != failing) l->setActive(failing);
}

}  // namespace qb
