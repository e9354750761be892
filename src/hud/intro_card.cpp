#include "hud/intro_card.h"

#include <string>

#include "platform/components.h"
#include "platform/ui_build.h"
#include "state/level_tables.h"
#include "ui/ui_style.h"

namespace qb {

using namespace style;

void buildIntroCard(Engine& e, GameObject* cover, int mode, int level) {
    const auto setting = levelSetting(mode, level);
    if (!setting) return;
    // Everything within the 800 x 480 middle of the screen, whatever its shape.
    GameObject* card =
        makeWidget(e, cover, "intro_info", anchor::kCentre, Vec2(0.f), Vec2(800.f, 480.f));
    makeLabel(e, card, "level_title", anchor::kCentre, Vec2(0.f, 78.f), Vec2(600.f, 40.f),
              "Mode " + std::to_string(mode) + " - Level " + std::to_string(level), 26.f,
              palette::kDim);
    makeLabel(e, card, "level_name", anchor::kCentre, Vec2(0.f, 24.f), Vec2(760.f, 60.f),
              std::string(levelTitle(mode, level)), 38.f, palette::kGold)
        ->getComponent<Label>()
        ->bold = true;
    makeSprite(e, card, "rule", anchor::kCentre, Vec2(0.f, -22.f), Vec2(360.f, 3.f), "white",
               palette::kLocked);
    makeLabel(e, card, "level_target", anchor::kCentre, Vec2(-120.f, -66.f), Vec2(240.f, 44.f),
              "Target $" + std::to_string(setting->target), 30.f, palette::kText);
    makeLabel(e, card, "level_time", anchor::kCentre, Vec2(120.f, -66.f), Vec2(240.f, 44.f),
              "Time " + minutesSeconds(setting->seconds), 30.f, palette::kText);
}

}  // namespace qb
