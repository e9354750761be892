/*
 * Takes a star rating to its outcome and builds the widgets for it. tapStar() keeps the count in
 * starGiven, and yes() reads it to choose between the hint, the feedback box and the store page.
 * buildRateUsPanel() creates the children these methods look up by path, but its buttons call
 * methods on target, so the owner has to pass the taps on to the flow. The owner also fills in the
 * panel and feedback references.
 */
#include "menus/rate_us.h"

#include "menus/rateUs_feedBack.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

GameObject* child(const Ref<GameObject>& parent, const std::string& path) {
    return childAt(parent.get(), path);
}

bool shown(const Ref<GameObject>& obj) {
    return obj && obj->activeInHierarchy();
}

}  // namespace

void RateUsFlow::open() {
    if (GameObject* p = panel.get()) p->setActive(true);
}

void RateUsFlow::tapStar(const std::string& starName) {
    if (shown(feedback)) return;
    int stars = 0;
    // Compares whole names, so "3" gives 3, while "03" or "fill" leaves 0 and the earlier rating
    // stands.
    for (int n = 1; n <= 5; ++n)
        if (starName == std::to_string(n)) stars = n;
    if (stars == 0) return;
    starGiven = stars;
    // Each star is set on or off, so going from 4 down to 2 also darkens stars 3 and 4.
    for (int n = 1; n <= 5; ++n)
        if (GameObject* fill = child(panel, "rate_us/rate/" + std::to_string(n) + "/fill"))
            fill->setActive(n <= starGiven);
}

RateUsFlow::Outcome RateUsFlow::yes(GameObject* yesButton) {
    if (shown(feedback)) return Outcome::Ignored;
    if (starGiven <= 0) {
        if (Transform* hint = yesButton ? yesButton->transform().find("Label2") : nullptr) {
            // Switching off first makes a repeated tap bring the hint up anew; the typewriter has
            // its own restart.
            hint->gameObject().setActive(false);
            hint->gameObject().setActive(true);
            if (auto* l = hint->gameObject().getComponent<Label>()) l->restartTypewriter();
        }
        return Outcome::Hint;
    }
    // The panel stays up under the box; sending closes both, through the reference to the panel
    // that rateUs_feedBack holds.
    if (starGiven <= 3) {
        if (GameObject* box = feedback.get()) box->setActive(true);
        return Outcome::Feedback;
    }
    openStorePage();
    if (GameObject* p = panel.get()) p->setActive(false);
    return Outcome::Store;
}

// Neither this nor open() touches starGiven or the lit stars, so the last rating is kept while the
// panel is closed.
void RateUsFlow::no() {
    if (GameObject* p = panel.get()) p->setActive(false);
}

void RateUsFlow::closeFeedback() {
    if (GameObject* warning = child(feedback, "Panel/rate_submit/feedBackText"))
        warning->setActive(false);
    if (GameObject* box = feedback.get()) box->setActive(false);
}

std::string storePageAddress() {
    const std::string url = gameSettings().getString("shell.store_url");
    if (url.rfind("https://", 0) == 0 || url.rfind("market://", 0) == 0) return url;
    logLine(
        "The store page address (shell.store_url) is not an https or market:// address; not "
        "opened");
    return {};
}

bool openStorePage() {
    const std::string url = storePageAddress();
    if (url.empty()) return false;
    Device::get().openURL(url);
    return true;
}

GameObject* buildRateUsPanel(Engine& e, GameObject* parent, GameObject* target, int depth) {
    using namespace style;
    // The panel is the shade over what it covers (the home page stays up behind it); the box with
    // the stars and the two buttons pops in on top.
    GameObject* p = fillWindow(makeSprite(e, parent,
                                          {.name = "Panel_rate_us",
                                           .size = kFullScreen,
                                           .sprite = "black",
                                           .color = palette::kShade}));
    setDepth(p, depth);
    makeHitBox(p);
    p->getComponent<Widget>()->modal = true;
    const Vec2 boxSize(440.f, 270.f);
    GameObject* rateUs = makeSprite(
        e, p, {.name = "rate_us", .size = boxSize, .sprite = "panel", .color = palette::kPanel});
    addAnimator(rateUs, AnimClip::PopIn, true, 0.25f);
    title(e, rateUs, "title", "Enjoying Quobblet?", -28.f, palette::kGold);
    text(e, rateUs, "hint", Vec2(0.f, 58.f), Vec2(400.f, 26.f), "Tap the stars to rate the game",
         18.f);
    GameObject* rate = makeWidget(
        e, rateUs, {.name = "rate", .offset = Vec2(0.f, 10.f), .size = Vec2(340.f, 64.f)});
    // The offsets are -136, -68, 0, 68 and 136: stars 58 wide with gaps of 10, in a row 340 wide.
    // The names "1" to "5" are what tapStar() compares.
    for (int n = 1; n <= 5; ++n) {
        GameObject* star = makeButton(e, rate,
                                      {.name = std::to_string(n),
                                       .offset = Vec2(-136.f + 68.f * (n - 1), 0.f),
                                       .size = Vec2(58.f),
                                       .target = target,
                                       .method = "rateUsStarsTap",
                                       .sprite = "star_off"});
        // tapStar() shows this "fill" on the star; it starts hidden to match a starGiven of 0.
        makeSprite(e, star, {.name = "fill", .size = Vec2(58.f), .sprite = "star_on"})
            ->setActive(false);
    }
    // The buttons are the panel's own children, where the flow looks for the yes button; they pop
    // in with the box.
    GameObject* yes = textButton(e, p, "rate_Yes_btn", Vec2(80.f, -80.f), Vec2(150.f, 52.f), "Rate",
                                 target, "rate_Yes_btn", palette::kGood);
    addAnimator(yes, AnimClip::PopIn, true, 0.25f);
    // yes() finds this by name under the button it is handed, so it must stay that button's child.
    GameObject* hint = makeLabel(e, yes,
                                 {.name = "Label2",
                                  .anchor = anchor::kTop,
                                  .offset = Vec2(0.f, 18.f),
                                  .size = Vec2(260.f, 24.f),
                                  .text = "Pick the stars first",
                                  .fontSize = 16.f,
                                  .color = palette::kGold});
    hint->getComponent<Label>()->typewriterRate = 30.f;
    hint->setActive(false);
    GameObject* no = textButton(e, p, "rate_No_btn", Vec2(-80.f, -80.f), Vec2(150.f, 52.f), "Later",
                                target, "rate_No_btn", palette::kLocked);
    addAnimator(no, AnimClip::PopIn, true, 0.25f);

    // The box opens over the panel, so it draws above it and takes the taps.
    makeFeedbackBox(e, parent, p)->getComponent<Widget>()->depth = depth + 1;
    return p;
}

}  // namespace qb
