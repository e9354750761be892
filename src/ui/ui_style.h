#pragma once
// The look every panel of the game shares: the palette, the panel depths and builders for panels,
// titles and buttons, on top of the UI toolkit's plain builders. The HUD, the menus, the shop and
// the boot scene all build with these, so they look like one game.
#include <string>

#include "platform/components.h"
#include "platform/ui.h"
#include "platform/ui_build.h"

namespace qb::style {

namespace palette {
// Opaque, so a dialog opened over another (settings over the pause panel) shows none of the
// texts under it.
inline constexpr Color kPanel{0.13f, 0.15f, 0.23f, 1.f};
inline constexpr Color kInset{0.08f, 0.09f, 0.14f, 0.9f};
inline constexpr Color kButton{0.22f, 0.56f, 0.86f, 1.f};
inline constexpr Color kGood{0.30f, 0.72f, 0.42f, 1.f};
inline constexpr Color kWarm{0.98f, 0.60f, 0.22f, 1.f};
inline constexpr Color kText{0.96f, 0.97f, 1.f, 1.f};
inline constexpr Color kDim{0.70f, 0.75f, 0.86f, 1.f};
inline constexpr Color kGold{1.f, 0.80f, 0.26f, 1.f};
inline constexpr Color kDanger{0.93f, 0.33f, 0.33f, 1.f};
inline constexpr Color kShade{0.f, 0.f, 0.f, 0.62f};
inline constexpr Color kCover{0.f, 0.f, 0.f, 1.f};
inline constexpr Color kBackdrop{0.08f, 0.09f, 0.14f, 1.f};
inline constexpr Color kLocked{0.32f, 0.35f, 0.45f, 1.f};
}  // namespace palette

// The size a cover states: as wide as any phone screen is in virtual pixels, as tall as the
// layout. A cover fills the window whatever its size (`fillWindow`); this is what its builders
// read of it (a page title's width).
inline constexpr Vec2 kFullScreen{2400.f, 480.f};

// Panel depths: HUD < cover behind panels < panels < cash over panels < modal panels < intro
// cover < tutorial < prompts < error.
inline constexpr int kDepthShade = 10;
inline constexpr int kDepthPanel = 20;
inline constexpr int kDepthCash = 25;
inline constexpr int kDepthModal = 30;
inline constexpr int kDepthIntro = 40;
inline constexpr int kDepthTutorial = 45;
inline constexpr int kDepthPrompt = 50;
inline constexpr int kDepthError = 60;

void setDepth(GameObject* obj, int depth);
// Makes a widget a cover: drawn and hit over the whole window at every screen shape and under the
// safe-area insets too, its children laid out in the safe area (Widget::fillsWindow). Returns the
// widget.
GameObject* fillWindow(GameObject* widget);
void tint(GameObject* obj, Color c);
Animator* addAnimator(GameObject* obj, AnimClip clip, bool enabled, float duration = 0.3f);

// A bold title at the top of a panel.
GameObject* title(Engine& e, GameObject* panel, const std::string& name, const std::string& text,
                  float y, Color color = palette::kText, float fontSize = 30.f);
// A plain text, centred at an offset from the parent's centre.
GameObject* text(Engine& e, GameObject* parent, const std::string& name, Vec2 offset, Vec2 size,
                 const std::string& text, float fontSize = 20.f, Color color = palette::kDim);
// A centred panel with a backdrop hit box, so taps never reach what it covers.
GameObject* panel(Engine& e, GameObject* parent, const std::string& name, Vec2 size, int depth);
// A round picture button, centred at an offset.
GameObject* iconButton(Engine& e, GameObject* parent, const std::string& name, Vec2 offset,
                       const std::string& sprite, GameObject* target, const std::string& method,
                       float side = 64.f);
// A rounded button with a text.
GameObject* textButton(Engine& e, GameObject* parent, const std::string& name, Vec2 offset,
                       Vec2 size, const std::string& text, GameObject* target,
                       const std::string& method, Color color = palette::kButton);
// The player's cash as every screen shows it: a chip with the coin at its left and the amount, a
// label named `amountName` (the text the screen's behaviour rewrites), in gold.
struct CashChipFields {
    std::string name{};
    Vec2 anchor = anchor::kCentre;
    Vec2 offset{0.f};
    Vec2 size{124.f, 40.f};
    std::string amountName{};
    Color color = palette::kPanel;
    float fontSize = 24.f;
    bool bold = false;
};
GameObject* cashChip(Engine& e, GameObject* parent, const CashChipFields& fields);
// A two-way switch: the picture "switch" whose horizontal scale shows the state (+1 the left
// choice, -1 the right one), with a text button either side.
void switchRow(Engine& e, GameObject* parent, const std::string& label, float y,
               const std::string& imgName, const std::string& leftText,
               const std::string& leftMethod, const std::string& rightText,
               const std::string& rightMethod, GameObject* target);
// The rows every settings panel has: sound, controls (its buttons calling `joystickMethod` and
// `touchMethod`) and the music slider at `musicVolume`, all calling methods on `target`.
void settingsRows(Engine& e, GameObject* panel, GameObject* target,
                  const std::string& joystickMethod, const std::string& touchMethod,
                  float musicVolume);

}  // namespace qb::style
