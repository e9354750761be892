/*
 * Builds the whole card in one call: it looks the level up in the tables, makes one card widget on
 * the cover and hangs the texts and a thin dividing line on it. The texts are composed once from
 * the table values and nothing is kept for updating them, so a different level needs another call.
 */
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
    // Leaving before the card widget is made keeps the cover untouched, and `setting` can be
    // dereferenced freely below.
    if (!setting) return;
    // Everything within the 800 x 480 middle of the screen, whatever its shape.
    GameObject* card = makeWidget(e, cover, {.name = "intro_info", .size = Vec2(800.f, 480.f)});
    makeLabel(e, card,
              {.name = "level_title",
               .offset = Vec2(0.f, 78.f),
               .size = Vec2(600.f, 40.f),
               .text = "Mode " + std::to_string(mode) + " - Level " + std::to_string(level),
               .fontSize = 26.f,
               .color = palette::kDim});
    makeLabel(e, card,
              {.name = "level_name",
               .offset = Vec2(0.f, 24.f),
               .size = Vec2(760.f, 60.f),
               .text = std::string(levelTitle(mode, level)),
               .fontSize = 38.f,
               .color = palette::kGold,
               .bold = true});
    makeSprite(e, card,
               {.name = "rule",
                .offset = Vec2(0.f, -22.f),
                .size = Vec2(360.f, 3.f),
                .sprite = "white",
                .color = palette::kLocked});
    // Target and time share a row: offsets of -120 and 120 with widths of 240 span -240 to 0 and 0
    // to 240, so they meet without overlapping.
    makeLabel(e, card,
              {.name = "level_target",
               .offset = Vec2(-120.f, -66.f),
               .size = Vec2(240.f, 44.f),
               .text = "Target $" + std::to_string(setting->target),
               .fontSize = 30.f,
               .color = palette::kText});
    makeLabel(e, card,
              {.name = "level_time",
               .offset = Vec2(120.f, -66.f),
               .size = Vec2(240.f, 44.f),
               .text = "Time " + minutesSeconds(setting->seconds),
               .fontSize = 30.f,
               .color = palette::kText});
}

}  // namespace qb
