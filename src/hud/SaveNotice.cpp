#include "hud/SaveNotice.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/game_constants.h"

namespace qb {
namespace {
constexpr int kDepthAboveAll = 100;
constexpr Color kWarning{1.f, 0.45f, 0.35f, 1.f};
// Over the bottom of the screen; on the home menu above its row of round buttons.
constexpr Vec2 kAtTheBottom{0.f, 28.f};
constexpr Vec2 kAboveTheHomeButtons{0.f, 98.f};
}  // namespace

void SaveNotice::update() {
    if (untilALevelStarts && engine().activeSceneName() == kGameplayScene) done_ = true;
    const bool failing = prefStore().saveFailing() && !done_;
    if (failing && !label_) {
        GameObject* parent = &gameObject();
        if (untilALevelStarts) {
            // The shell draws below each scene's panels; a root of its own lies above them.
            parent = makeWidget(engine(), nullptr,
                                {.name = "first_screen_notice", .size = Vec2(800.f, 480.f)});
            parent->getComponent<Widget>()->depth = kDepthAboveAll;
            engine().dontDestroyOnLoad(parent);
        }
        label_ = makeLabel(engine(), parent,
                           {.name = kName,
                            .anchor = anchor::kBottom,
                            .offset = kAtTheBottom,
                            .size = Vec2(640.f, 32.f),
                            .text = kText,
                            .fontSize = 22.f,
                            .color = kWarning});
        label_->getComponent<Widget>()->depth = kDepthAboveAll;
    }
    GameObject* l = label_.get();
    if (!l) return;
    if (l->activeSelf() != failing) l->setActive(failing);
    l->getComponent<Widget>()->offset =
        engine().activeSceneName() == kHomeScene ? kAboveTheHomeButtons : kAtTheBottom;
}

}  // namespace qb
