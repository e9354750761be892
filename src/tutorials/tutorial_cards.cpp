#include "tutorials/tutorial_cards.h"

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

using namespace style;

struct CardFields {
    const char* name;
    Vec2 offset;  // from the centre of the screen
    float width;
    const char* title;
    std::vector<const char*> lines;
    const char* button = nullptr;  // the handler; null for a card that a power closes
    const char* buttonText = nullptr;
};

// Every card's button reads one of two words: "Next" when another card follows at once, "Got it"
// when the card hands the level back to the player.
constexpr const char* kNext = "Next";
constexpr const char* kGotIt = "Got it";

// Power cards stand right of the powers menu and below the power bars, so the button they ask for
// stays free; the movement card stands clear of the joystick.
const std::vector<CardFields>& cards() {
    static const std::vector<CardFields> kCards = {
        {"tut_welcome",
         {0.f, 40.f},
         480.f,
         "Welcome, burglar!",
         {"Sneak in, take the cash and a key,", "then slip out through the exit",
          "before the clock at the top runs out."},
         "tut_welcom_btn",
         kNext},
        {"tut_description",
         {0.f, 40.f},
         480.f,
         "Your haul",
         {"The cash you take counts up here.", "Take all of a level's cash", "for three stars."},
         "tut_description_btn",
         kNext},
        {"tut_touch",
         {120.f, 70.f},
         460.f,
         "Moving",
         {"Hold your finger where you want to walk."},
         "tut_movement_btn",
         kGotIt},
        {"tut_vision",
         {0.f, -130.f},
         500.f,
         "Cameras",
         {"A camera sees along its red rays.", "Keep out of them, or the alarm goes off."},
         "tut_vision_btn",
         kGotIt},
        {"tut_collectMoney",
         {0.f, -130.f},
         460.f,
         "Cash",
         {"Walk into the cash to take it."},
         "tut_money_btn",
         kGotIt},
        {"tut_collectKey",
         {0.f, -130.f},
         480.f,
         "The key",
         {"Now take the key:", "the exit opens only once you hold it."},
         "tut_key_btn",
         kGotIt},
        {"tut_level2_vision",
         {120.f, -50.f},
         440.f,
         "Invisible",
         {"Cameras cannot see you while", "the invisible power runs.", "Tap it now."}},
        {"tut_level2_vision_time",
         {120.f, -50.f},
         440.f,
         "Invisible for a while",
         {"The bar shows the time it has left."},
         "cameraPowerTime_btn",
         kGotIt},
        {"tut_level2_laser",
         {120.f, -50.f},
         440.f,
         "Shield",
         {"Lasers cannot hurt you while", "the shield runs. Tap it now."},
         "camera_laser_tut_btn",
         kGotIt},
        {"tut_level2_laser_time",
         {120.f, -50.f},
         440.f,
         "Shielded",
         {"Walk through the lasers", "before the bar runs out."},
         "laser_time_prompt",
         kGotIt},
        {"tut_level3_noiseDect",
         {120.f, -50.f},
         440.f,
         "Noise",
         {"Rings hear you walk. The noise power", "keeps you silent. Tap it now."}},
        {"tut_level3_noise_time",
         {120.f, -50.f},
         440.f,
         "Silent",
         {"Cross the rings while the bar lasts."},
         "noise_time_prompt",
         kGotIt},
        {"tut_level3_both",
         {120.f, -50.f},
         440.f,
         "Glue",
         {"Glue sticks officers to the floor", "and blinds cameras. Tap it now."}},
        {"tut_level3_both_time",
         {120.f, -50.f},
         440.f,
         "Glued",
         {"Slip past while the bar lasts."},
         "both_power_time_btn",
         kGotIt},
        {"tut_level3_freeze",
         {120.f, -50.f},
         440.f,
         "Freeze",
         {"Freeze stops every officer, camera", "and moving laser. Tap it now."}},
        {"tut_level3_freeze_time",
         {120.f, -50.f},
         440.f,
         "Frozen",
         {"Everything holds while the bar lasts.", "And here is an extra-time power."},
         "freeze_power_time_btn",
         kNext},
        {"tut_level3_time",
         {120.f, -50.f},
         440.f,
         "Extra time",
         {"Tap it when the clock runs short:", "it adds 10 seconds."},
         "time_power_btn",
         kGotIt},
        {"tut_mode3_computer_tut",
         {0.f, -130.f},
         580.f,
         "Computers",
         {"Lean on a computer to hack it.", "When the bar is full, the lasers it runs go dark."},
         "computer_tutorial_btn",
         kGotIt},
    };
    return kCards;
}

constexpr float kLineHeight = 26.f;
constexpr float kPointerSide = 56.f;

GameObject* buildCard(Engine& e, GameObject* parent, GameObject* root, const CardFields& c) {
    const bool hasButton = c.button != nullptr;
    const float height =
        70.f + kLineHeight * static_cast<float>(c.lines.size()) + (hasButton ? 62.f : 10.f);
    GameObject* card = makeSprite(e, parent,
                                  {.name = c.name,
                                   .offset = c.offset,
                                   .size = Vec2(c.width, height),
                                   .sprite = "panel",
                                   .color = palette::kPanel});
    makeHitBox(card);  // taps on the card never walk the burglar
    const float top = height * 0.5f;
    makeLabel(e, card,
              {.name = "title",
               .offset = Vec2(0.f, top - 30.f),
               .size = Vec2(c.width - 40.f, 34.f),
               .text = c.title,
               .fontSize = 26.f,
               .color = palette::kGold,
               .bold = true});
    for (size_t i = 0; i < c.lines.size(); ++i) {
        // The movement card's one line is "lbl", whose text the joystick scheme changes.
        const std::string name = c.lines.size() == 1 ? "lbl" : "line" + std::to_string(i + 1);
        makeLabel(e, card,
                  {.name = name,
                   .offset = Vec2(0.f, top - 66.f - kLineHeight * static_cast<float>(i)),
                   .size = Vec2(c.width - 30.f, kLineHeight),
                   .text = c.lines[i],
                   .fontSize = 20.f,
                   .color = palette::kText});
    }
    if (hasButton)
        textButton(e, card, c.button, Vec2(0.f, -top + 36.f), Vec2(150.f, 48.f), c.buttonText, root,
                   c.button, palette::kGood);
    GameObject* pointer = makeSprite(
        e, card, {.name = "pointer", .size = Vec2(kPointerSide), .sprite = "tut_pointer"});
    setDepth(pointer, 5);
    pointer->setActive(false);
    card->setActive(false);
    return card;
}

}  // namespace

void buildTutorialCards(Engine& e, GameObject* panelTutorial, GameObject* root) {
    for (const CardFields& c : cards()) buildCard(e, panelTutorial, root, c);
}

void pointCardAt(GameObject* card, float screenX, float screenY, float halfW, float halfH,
                 bool upright) {
    if (!card) return;
    Transform* t = card->transform().find("pointer");
    auto* w = card->getComponent<Widget>();
    if (!t || !w) return;
    GameObject& pointer = t->gameObject();
    auto* pw = pointer.getComponent<Widget>();
    auto* sprite = pointer.getComponent<Sprite>();
    if (!pw || !sprite) return;
    // Work in the card's virtual pixels, from its centre.
    const Rect r = w->screenRect();
    const Vec2 scale = w->pixelScale();
    if (scale.x <= 0.f || scale.y <= 0.f) return;
    const Vec2 target((screenX - r.centre().x) / scale.x, (screenY - r.centre().y) / scale.y);
    // The arrow lies beside the target on the side that faces the card, its tip at the target.
    const float gapX = kPointerSide * 0.5f + 4.f + halfW / scale.x;
    const float gapY = kPointerSide * 0.5f + 4.f + halfH / scale.y;
    Vec3 flip(1.f);
    // Beside the card, the arrow lies sideways; over or under it (or when asked), upright.
    if (!upright && std::abs(target.x) > w->size.x * 0.5f) {
        sprite->sprite = "tut_pointer";
        const float side = target.x > 0.f ? -1.f : 1.f;  // the arrow's tail points back at the card
        pw->offset = Vec2(target.x + side * gapX, target.y);
        flip.x = target.x > 0.f ? -1.f : 1.f;
    } else {
        // Pictures mirror sideways only: up and down are pictures of their own.
        sprite->sprite = target.y > 0.f ? "tut_pointer_up" : "tut_pointer_down";
        const float side = target.y > 0.f ? -1.f : 1.f;
        pw->offset = Vec2(target.x, target.y + side * gapY);
    }
    pointer.transform().setLocalScale(flip);
    pointer.setActive(true);
}

void hideCardPointer(GameObject* card) {
    if (!card) return;
    if (Transform* t = card->transform().find("pointer")) t->gameObject().setActive(false);
}

}  // namespace qb
