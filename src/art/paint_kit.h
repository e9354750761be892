#pragma once
// What the game's picture files share: the palette, the small painting helpers and the entry of a
// picture in the catalogue. Each theme's file (world, hazards, hud, props, buildings) paints its
// pictures and lists them; art.cpp puts the lists together.
#include <functional>
#include <vector>

#include "platform/canvas.h"

namespace qb::art {

// A picture of the catalogue: its name and its painter.
struct Entry {
    const char* name;
    std::function<Picture()> make;
};

// The pictures of each theme, in the order docs/art.md lists them.
std::vector<Entry> worldPictures();
std::vector<Entry> hazardPictures();
std::vector<Entry> hudPictures();
std::vector<Entry> propPictures();
std::vector<Entry> buildingPictures();

// ---- the palette: one set of colours for the world, the HUD and the panels

inline constexpr Rgba kInk = rgb(0.09f, 0.10f, 0.15f);
inline constexpr Rgba kWhite = rgb(0.97f, 0.98f, 1.f);
inline constexpr Rgba kGold = rgb(1.f, 0.80f, 0.26f);
inline constexpr Rgba kGoldDark = rgb(0.80f, 0.52f, 0.10f);
inline constexpr Rgba kGoldLight = rgb(1.f, 0.94f, 0.62f);
inline constexpr Rgba kRed = rgb(0.93f, 0.33f, 0.33f);
inline constexpr Rgba kRedDark = rgb(0.62f, 0.14f, 0.17f);
inline constexpr Rgba kGreen = rgb(0.30f, 0.72f, 0.42f);
inline constexpr Rgba kGreenDark = rgb(0.15f, 0.45f, 0.25f);
inline constexpr Rgba kBlue = rgb(0.22f, 0.56f, 0.86f);
inline constexpr Rgba kBlueDark = rgb(0.12f, 0.32f, 0.58f);
inline constexpr Rgba kOrange = rgb(0.98f, 0.60f, 0.22f);
inline constexpr Rgba kOrangeDark = rgb(0.74f, 0.35f, 0.08f);
inline constexpr Rgba kSlate = rgb(0.22f, 0.25f, 0.36f);
inline constexpr Rgba kCash = rgb(0.47f, 0.75f, 0.45f);
inline constexpr Rgba kCashDark = rgb(0.22f, 0.47f, 0.28f);
inline constexpr Rgba kPaper = rgb(0.95f, 0.90f, 0.72f);
inline constexpr Rgba kFloor = rgb(0.30f, 0.35f, 0.40f);
inline constexpr Rgba kGrout = rgb(0.20f, 0.23f, 0.28f);
inline constexpr Rgba kCarpet = rgb(0.09f, 0.26f, 0.28f);
inline constexpr Rgba kCarpetLight = rgb(0.15f, 0.35f, 0.36f);
inline constexpr Rgba kMarble = rgb(0.50f, 0.50f, 0.52f);
inline constexpr Rgba kMarbleVein = rgb(0.34f, 0.35f, 0.41f);
inline constexpr Rgba kConcrete = rgb(0.40f, 0.40f, 0.39f);
inline constexpr Rgba kStone = rgb(0.86f, 0.81f, 0.71f);
inline constexpr Rgba kMortar = rgb(0.94f, 0.91f, 0.85f);
inline constexpr Rgba kWood = rgb(0.58f, 0.38f, 0.22f);
inline constexpr Rgba kWoodDark = rgb(0.36f, 0.22f, 0.12f);
inline constexpr Rgba kSkin = rgb(0.93f, 0.75f, 0.60f);
inline constexpr Rgba kBurlap = rgb(0.80f, 0.67f, 0.46f);

float clamp01(float v);

// A shape with a dark outline of `width` around it.
void outlined(Canvas& c, const Sdf& shape, const Paint& paint, float width, const Rgba& ink = kInk);

void outlined(Canvas& c, const Sdf& shape, const Rgba& colour, float width, const Rgba& ink = kInk);

// Top to bottom gradient between two colours over the frame (y 1 to 0).
Paint vertical(const Rgba& top, const Rgba& bottom, float y0 = 0.f, float y1 = 1.f);

// The dollar sign, `h` high, strokes of half width `w`.
float sdDollar(Vec2 p, Vec2 c, float h, float w);

// A key lying along +x, the bow on the left, centred on c, `len` long.
float sdKey(Vec2 p, Vec2 c, float len, float degrees);

float sdStar(Vec2 p, Vec2 c, float outer, float inner);

// One frame of the burglar seen from above, walking toward the top. `s` is the stride, -1..1.
void burglarFrame(Canvas& c, float s);

}  // namespace qb::art
