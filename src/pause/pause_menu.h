#pragma once
// The level's pause: the pause panel (resume, home, replay, settings, shop), the shop opened over
// it, and the powers menu the "+" button opens. Its button handlers are defined by name on the
// level controller.
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

struct LevelScreen;

class PauseMenu {
  public:
    // The names under which the pause panel and the shop hold the world still.
    static constexpr const char* kHoldPause = "Panel_pausePrompt";
    static constexpr const char* kHoldShop = "store_panel";

    // The panel's animators, as the scene builds them.
    struct Looks {
        Ref<Animator> pausePromptAnim, powers_anim;
    };
    // Finds the panels and closes them. `host` runs the routines.
    void start(Behaviour& host, LevelScreen& screen, const Looks& looks);
    // The "+" button works only once the power tutorials are done.
    void update();
    bool open() const;
    bool shopOpen() const;
    // The powers menu the "+" button opens.
    const Ref<GameObject>& powersMenu() const { return powers; }

    void pause_btn();
    void resume_btn();
    void store_btn_();
    void store_back_btn();
    void more_btn();

  private:
    Routine pause_enter();
    Routine pause_exit();
    Routine more_anim();
    Routine powers_exit();

    Behaviour* host_ = nullptr;
    LevelScreen* screen_ = nullptr;
    Looks looks_;
    Ref<GameObject> Panel_pausePrompt, store_panel, powers, moreBtn;
};

}  // namespace qb
