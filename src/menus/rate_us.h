#pragma once
// The rate-us flow, shared by the boot scene, the home menu and the level: the player picks one to
// five stars; four or five open the game's store page, one to three open the feedback box. Each
// owner adds its own steps around these.
#include <string>

#include "platform/object.h"

namespace qb {

class Engine;

class RateUsFlow {
  public:
    Ref<GameObject> panel;     // "Panel_rate_us": stars under "rate_us/rate/1" .. "5"
    Ref<GameObject> feedback;  // the feedback box
    int starGiven = 0;

    enum class Outcome { Ignored, Hint, Feedback, Store };

    void open();
    // A tap on the star named "1" .. "5": lights stars 1 to that one. Ignored while the feedback
    // box is up, and for a name that is not a star's.
    void tapStar(const std::string& starName);
    // The yes button: with no star the button's hint "Label2" starts again; with 1 to 3 stars the
    // feedback box opens; with 4 or 5 the store page opens and the panel closes.
    Outcome yes(GameObject* yesButton);
    void no();
    // Hides the box's warning "Panel/rate_submit/feedBackText", then the box.
    void closeFeedback();
};

// The store page address of the settings, when it is an https or a store (market://) address.
// Anything else is empty, with one log line: a bad setting must never open a local file or run an
// app's own scheme.
std::string storePageAddress();
// Opens the store page through the host; false (nothing opened) for a refused address.
bool openStorePage();

// Builds "Panel_rate_us" (five stars, yes and no) and its feedback box under `parent`, with the
// handlers rateUsStarsTap, rate_Yes_btn, rate_No_btn and feedBack_close on `target`. The panel
// starts shown, so the level controller finds it by name; its owner hides it. The feedback box
// (rateUs_feedBack.h), its sibling "rate_us_Feedback_prompt", starts hidden. Returns the panel.
GameObject* buildRateUsPanel(Engine& e, GameObject* parent, GameObject* target, int depth);

}  // namespace qb
