#pragma once
// The tutorials of the first three levels of mode 1 and the computer card of mode 3: a chain of
// cards, each holding the world while it shows, moved on by its button or by an event of the level
// (a collider touched, money taken, a power used). The chain is a table of steps: the card on
// screen or the event awaited, what moves it on, and the step after. The card buttons' handlers
// are defined by name on the level controller.
#include <functional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/shared.h"

namespace qb {

// Where a tutorial's chain of cards stands: a card on screen, or the event the chain waits for.
enum class TutorialStep {
    None,
    // first tutorial
    Welcome,
    Description,
    Movement,
    AwaitSight,
    Sight,
    AwaitMoneyCollider,
    Money,
    AwaitMoneyTaken,
    Key,
    // second tutorial
    AwaitInvisibleCard,
    Invisible,
    InvisibleTime,
    AwaitShieldCard,
    Shield,
    ShieldTime,
    // third tutorial
    AwaitNoiseCard,
    Noise,
    NoiseTime,
    AwaitGlueCard,
    Glue,
    GlueTime,
    AwaitFreezeCard,
    Freeze,
    FreezeTime,
    ExtraTime,
    Done
};

// Whether the tutorial of mode 1's level `level` (1..3) is still to come and that level is the
// chosen one.
bool tutorialPending(int level);

class TutorialChain {
  public:
    // The HUD objects the tutorials hide and show.
    struct Hud {
        Ref<GameObject> Panel_tutorial, pauseBtn, powers;
        // Closes the control prompt: a tutorial level asks for nothing.
        std::function<void()> closeSelectControl;
    };
    // The handler names of the card buttons, in the order of the table.
    static std::vector<const char*> cardHandlers();

    // Level start: the first card of a pending mode-1 tutorial, or the powers menu hidden in any
    // other level.
    void setUp(Behaviour& host, const Hud& hud);
    // Once the content exists: its tutorial colliders are live only in the first tutorial.
    void setUpColliders(GameObject* content);
    // Each frame: the events the chain waits for, each acted on only in its turn.
    void runEvents();
    // A card button by its handler name; a button of another step than the chain's does nothing.
    void press(const char* handler);
    TutorialStep step() const { return step_; }

    // The rows of the chain's tables (tutorial_chain.cpp).
    struct CardButton;
    struct PowerCard;
    struct PowerEvent;

  private:
    void runFirstTutorialEvents();
    bool runPowerEvent(const PowerEvent& ev);
    Routine powerCardAfter(const PowerCard& card);
    void startPowerCard(const PowerCard& card);
    void finish(int tutorial);
    void grantPower(const char* key, Shared<int>& mirror);
    void showCard(const char* name);
    void hideCard(const char* name);
    void pointCard(const char* name);

    Behaviour* host_ = nullptr;
    Hud hud_;
    Ref<GameObject> collider_tut_key, CcCamera_tut;
    TutorialStep step_ = TutorialStep::None;
};

}  // namespace qb
