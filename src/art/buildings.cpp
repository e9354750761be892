// The buildings' pictures: the walls and floors the looks lay instead of the plain ones, and the
// furniture the looks set in room corners (assets/looks.toml, looks.cpp).
//
// Walls and floors are light grey detail that the look's colour tints, so one pattern serves
// several buildings; floors are tinted dark, so the pickups, the burglar and the dangers stay the
// brightest things on the screen. Furniture is painted in its own muted colours, seen from above
// with its back (against the wall) at the top, on a soft shadow.
#include <algorithm>
#include <cmath>
#include <functional>

#include "art/paint_kit.h"

namespace qb::art {

namespace {

Rgba grey(float k) {
    return rgb(k, k, k);
}

// A square grey picture of `side` pixels, each pixel the shade `k` gives it (0 black, 1 white),
// that repeats every `tile` world units.
Picture greyTiling(int side, float tile, const std::function<float(Vec2)>& k) {
    Canvas c(side, side);
    c.paintAll([&](Vec2 p) { return grey(k(p)); });
    Picture pic = c.picture();
    pic.worldTile = tile;
    return pic;
}

// The tile of a grid of `perPicture` tiles each way that p falls in: its column, its row and
// where p lies inside it (0..1 each way), and how far that is from the tile's nearest edge.
struct TileAt {
    int x, y;
    Vec2 f;
    float edge() const { return std::min({f.x, f.y, 1.f - f.x, 1.f - f.y}); }
};
TileAt tileAt(Vec2 p, float perPicture) {
    const Vec2 t = p * perPicture;
    const int x = static_cast<int>(std::floor(t.x)), y = static_cast<int>(std::floor(t.y));
    return {x, y, t - Vec2(x, y)};
}

// ---- walls (tiles, 1 unit per picture)

Picture wallBrick() {
    // Four courses of quarter-unit bricks, half a unit long, in running bond.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const int row = static_cast<int>(std::floor(p.y * 4.f));
        const float bx = p.x * 2.f + ((row % 2) ? 0.5f : 0.f);
        const int col = static_cast<int>(std::floor(bx));
        const float fx = bx - col, fy = p.y * 4.f - row;
        if (fx < 0.035f || fy < 0.07f) return 0.66f + 0.04f * noise(p, 32, 201);
        float k = 0.86f + 0.1f * hash01(col & 1, row, 203);
        k *= 0.95f + 0.07f * noise(p, 48, 205);
        if (fy > 0.86f) k *= 1.04f;
        return k;
    });
}

Picture wallPanel() {
    // Steel panels a unit wide and half a unit high, dark seams, a rivet at each corner and a
    // brushed grain along x.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const float fy = std::fmod(p.y * 2.f, 1.f);
        const float edge = std::min({p.x, 1.f - p.x, fy, 1.f - fy});
        if (edge < 0.018f) return 0.55f;
        float k = 0.86f + 0.05f * noise(Vec2(p.x * 0.25f, p.y * 8.f), 32, 211);
        k *= 0.97f + 0.04f * noise(p, 64, 213);
        if (edge < 0.04f) k *= 1.06f;  // the lit rim of the panel
        const Vec2 corner(p.x < 0.5f ? 0.07f : 0.93f, fy < 0.5f ? 0.14f : 0.86f);
        const float rivet = glm::length(Vec2(p.x - corner.x, (fy - corner.y) * 0.5f));
        if (rivet < 0.028f) k = rivet < 0.016f ? 0.97f : 0.62f;
        return k;
    });
}

Picture wallAshlar() {
    // Large dressed stones, two courses per unit, a unit long, fine joints and a faint grain.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const int row = static_cast<int>(std::floor(p.y * 2.f));
        const float bx = p.x + (row ? 0.5f : 0.f);
        const int col = static_cast<int>(std::floor(bx));
        const float fx = bx - col, fy = p.y * 2.f - row;
        if (fx < 0.012f || fy < 0.025f) return 0.7f;
        float k = 0.9f + 0.06f * hash01(col & 1, row, 221);
        k *= 0.94f + 0.06f * noise(p, 12, 223) + 0.03f * noise(p, 64, 225);
        if (fy > 0.93f || fx > 0.985f) k *= 1.05f;
        return std::min(k, 1.f);
    });
}

Picture wallPlaster() {
    // Smooth painted plaster: a soft mottle and faint trowel sweeps.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const float sweep = std::sin(6.2832f * (p.x + p.y) * 3.f + 4.f * noise(p, 4, 231));
        const float k = 0.9f + 0.04f * noise(p, 8, 233) + 0.02f * sweep + 0.02f * noise(p, 64, 235);
        return k;
    });
}

Picture wallDamask() {
    // Wallpaper: a diamond trellis with a four-petal flower in each diamond, two per unit.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const Vec2 f = p * 2.f - glm::floor(p * 2.f) - Vec2(0.5f);
        const float d = std::abs(f.x) + std::abs(f.y);
        const float trellis = 1.f - glm::smoothstep(0.02f, 0.05f, std::abs(d - 0.5f));
        const float angle = std::atan2(f.y, f.x);
        const float petal = 0.17f + 0.09f * std::cos(4.f * angle);
        const float flower = 1.f - glm::smoothstep(petal - 0.02f, petal + 0.01f, glm::length(f));
        const float k = 0.92f - 0.12f * std::max(trellis, flower) + 0.03f * noise(p, 32, 241);
        return k;
    });
}

Picture wallTiles() {
    // Glazed square tiles, four per unit, with grey grout and a soft gloss.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const TileAt tile = tileAt(p, 4.f);
        if (tile.edge() < 0.04f) return 0.78f;
        float k = 0.94f + 0.03f * hash01(tile.x, tile.y, 251);
        k += 0.04f * (1.f - glm::smoothstep(0.f, 0.35f, glm::length(tile.f - Vec2(0.3f, 0.72f))));
        return std::min(k, 1.f);
    });
}

Picture wallCorrugated() {
    // Corrugated sheet: eight ridges per unit along x, bolted sheet joints every unit.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const float ridge = 0.5f + 0.5f * std::sin(6.2832f * p.y * 8.f);
        float k = 0.74f + 0.2f * ridge + 0.03f * noise(p, 32, 261);
        if (p.x < 0.02f) k *= 0.8f;
        return k;
    });
}

Picture wallWood() {
    // Panelling: boards a quarter unit wide along y with dark joints and a streaky grain.
    return greyTiling(128, 1.f, [](Vec2 p) {
        const int board = static_cast<int>(std::floor(p.y * 4.f));
        const float fy = p.y * 4.f - board;
        if (fy < 0.06f) return 0.58f;
        float k = 0.84f + 0.08f * hash01(board, 0, 271);
        k *= 0.9f + 0.1f * noise(Vec2(p.x, p.y * 8.f), 4, 273 + board);
        k *= 0.96f + 0.05f * noise(Vec2(p.x * 0.5f, p.y * 16.f), 32, 277);
        if (fy > 0.9f) k *= 1.05f;
        return std::min(k, 1.f);
    });
}

// ---- floors

Picture floorHex() {
    // Hexagonal tiles, seven across the picture's two units, thin grout: a lattice whose rows
    // repeat every sqrt(3) cells, four row pairs high, so the picture tiles with regular cells.
    return greyTiling(256, 2.f, [](Vec2 p) {
        const Vec2 s(1.f, 1.7320508f);
        const Vec2 q(p.x * 7.f, p.y * 4.f * s.y);
        const Vec2 c1 = glm::floor(q / s) + Vec2(0.5f);
        const Vec2 c2 = glm::floor((q - Vec2(0.5f, 0.8660254f)) / s) + Vec2(0.5f);
        const Vec2 h1 = q - c1 * s, h2 = q - (c2 + Vec2(0.5f)) * s;
        const bool first = glm::dot(h1, h1) < glm::dot(h2, h2);
        const Vec2 h = glm::abs(first ? h1 : h2);
        const Vec2 id = first ? c1 : c2 + Vec2(0.5f);
        const float d = 0.5f - std::max(h.x, glm::dot(h, Vec2(0.5f, 0.8660254f)));
        if (d < 0.035f) return 0.62f;
        const int ix = (static_cast<int>(std::floor(id.x * 2.f)) % 14 + 14) % 14;
        const int iy = (static_cast<int>(std::floor(id.y * 2.f)) % 8 + 8) % 8;
        float k = 0.9f + 0.08f * hash01(ix, iy, 301);
        k *= 0.95f + 0.05f * noise(p, 32, 303);
        if (d < 0.08f) k *= 1.04f;
        return k;
    });
}

Picture floorPlate() {
    // Steel chequer plate: raised lozenges in alternate directions, seams every two units.
    return greyTiling(256, 4.f, [](Vec2 p) {
        if (tileAt(p, 2.f).edge() < 0.006f) return 0.55f;
        const Vec2 g = p * 16.f;
        const Vec2 gi = glm::floor(g);
        const Vec2 gf = g - gi - Vec2(0.5f);
        const bool turn = (static_cast<int>(gi.x) + static_cast<int>(gi.y)) & 1;
        const Vec2 r = turn ? Vec2(gf.x + gf.y, gf.x - gf.y) : Vec2(gf.x - gf.y, gf.x + gf.y);
        const float lozenge = glm::length(Vec2(r.x * 0.32f, r.y * 1.4f));
        float k = 0.82f + 0.05f * noise(p, 16, 311);
        if (lozenge < 0.22f) k *= lozenge < 0.15f ? 1.12f : 0.9f;
        return std::min(k, 1.f);
    });
}

Picture floorChecker() {
    // Polished stone squares of one unit in two shades, laid as a chequer, faint veins.
    return greyTiling(128, 2.f, [](Vec2 p) {
        const TileAt tile = tileAt(p, 2.f);
        const int tx = tile.x, ty = tile.y;
        const Vec2 f = tile.f;
        if (tile.edge() < 0.01f) return 0.5f;
        const bool light = (tx + ty) & 1;
        const float vein =
            1.f - glm::smoothstep(0.f, 0.08f,
                                  std::abs(std::sin(6.2832f * (f.x + 0.4f * f.y) +
                                                    3.f * noise(p, 6, 321 + tx + 2 * ty))));
        float k = light ? 0.98f : 0.6f;
        k *= 0.95f + 0.05f * noise(p, 24, 323);
        k -= 0.06f * vein;
        return k;
    });
}

Picture floorParquet() {
    // Basket-weave parquet: squares of half a unit, each of three strips that turn in the next.
    return greyTiling(256, 4.f, [](Vec2 p) {
        const TileAt tile = tileAt(p, 4.f);
        const int tx = tile.x, ty = tile.y;
        const Vec2 f = tile.f;
        const bool across = (tx + ty) & 1;
        const float along = across ? f.x : f.y, side = across ? f.y : f.x;
        const int strip = static_cast<int>(std::floor(side * 3.f));
        const float fs = side * 3.f - strip;
        if (fs < 0.06f || std::min(along, 1.f - along) < 0.02f) return 0.55f;
        float k = 0.82f + 0.12f * hash01(tx * 3 + strip, ty, 331);
        const Vec2 grain = across ? Vec2(p.x, p.y * 12.f) : Vec2(p.x * 12.f, p.y);
        k *= 0.9f + 0.1f * noise(grain, 8, 333 + strip);
        return k;
    });
}

Picture floorPatterned() {
    // A patterned carpet: overlapping rings in a lattice with a dot between them, one motif per
    // unit; the carpets of hotels and casinos, tinted by the look.
    return greyTiling(128, 2.f, [](Vec2 p) {
        const Vec2 f = p * 2.f - glm::floor(p * 2.f);
        float ring = 1.f;
        for (const Vec2 at : {Vec2(0.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.5f, 0.f), Vec2(0.5f, 1.f)})
            ring = std::min(ring, std::abs(glm::length(f - at) - 0.5f));
        const float line = 1.f - glm::smoothstep(0.015f, 0.04f, ring);
        const float dot = 1.f - glm::smoothstep(0.05f, 0.08f, glm::length(f - Vec2(0.5f)));
        const float k = (0.78f + 0.2f * std::max(line, dot)) *
                        (0.94f + 0.08f * hash01(static_cast<int>(p.x * 128.f),
                                                static_cast<int>(p.y * 128.f), 341));
        return k;
    });
}

Picture floorVinyl() {
    // Sheet vinyl with fine flecks and welded seams every two units.
    return greyTiling(256, 4.f, [](Vec2 p) {
        if (std::fmod(p.x * 2.f, 1.f) < 0.006f) return 0.7f;
        float k = 0.88f + 0.05f * noise(p, 8, 351);
        const float fleck =
            hash01(static_cast<int>(p.x * 256.f), static_cast<int>(p.y * 256.f), 353);
        if (fleck > 0.93f) k *= fleck > 0.965f ? 0.8f : 1.08f;
        return std::min(k, 1.f);
    });
}

Picture floorCarpetTiles() {
    // Carpet tiles of half a unit, the pile of each turned against its neighbours'.
    return greyTiling(128, 2.f, [](Vec2 p) {
        const TileAt tile = tileAt(p, 4.f);
        const Vec2 f = tile.f;
        if (std::min({f.x, f.y}) < 0.025f) return 0.7f;
        const bool across = (tile.x + tile.y) & 1;
        const float rib = std::sin(6.2832f * (across ? f.y : f.x) * 10.f);
        const float k =
            0.86f + 0.04f * rib + 0.04f * (across ? 1.f : 0.f) +
            0.04f * hash01(static_cast<int>(p.x * 128.f), static_cast<int>(p.y * 128.f), 361);
        return k;
    });
}

// ---- furniture, flat on the floor, seen from above

// A canvas `w` by `h` pixels whose painting square spans its width: x runs 0..1 and y 0..h/w.
Canvas furniture(int w, int h) {
    Canvas c(w, h);
    c.setFrame(0.f, 0.f, static_cast<float>(w));
    return c;
}

// The soft shadow under a piece of furniture (a box `half` about `at`, rounded by `r`).
void shadow(Canvas& c, Vec2 at, Vec2 half, float r) {
    c.glow([=](Vec2 p) { return sdBox(p, at + Vec2(0.012f, -0.018f), half, r); },
           withAlpha(rgb(0.02f, 0.03f, 0.05f), 0.5f), 0.03f);
}

Picture finish(const Canvas& c) {
    return c.picture();
}

constexpr Rgba kFoliage = rgb(0.22f, 0.43f, 0.31f);
constexpr Rgba kFoliageLight = rgb(0.34f, 0.57f, 0.4f);
constexpr Rgba kFoliageDark = rgb(0.1f, 0.22f, 0.16f);
constexpr Rgba kPot = rgb(0.66f, 0.42f, 0.3f);
constexpr Rgba kSteel = rgb(0.6f, 0.64f, 0.7f);
constexpr Rgba kSteelDark = rgb(0.3f, 0.33f, 0.38f);
// The edge round every piece: it stands off the floor, softer than the ink of the things of play.
constexpr Rgba kEdge = rgb(0.08f, 0.09f, 0.12f, 0.85f);

// The body of a piece: a box `half` about `at`, rounded by `r`, on its shadow, the edge round it.
void piece(Canvas& c, Vec2 at, Vec2 half, float r, const Paint& paint) {
    shadow(c, at, half, r);
    c.fill([=](Vec2 p) { return sdBox(p, at, half + Vec2(0.01f), r + 0.01f); }, kEdge);
    c.fill([=](Vec2 p) { return sdBox(p, at, half, r); }, paint);
}
void piece(Canvas& c, Vec2 at, Vec2 half, float r, const Rgba& colour) {
    piece(c, at, half, r, Paint([colour](Vec2) { return colour; }));
}

Picture propPlant() {
    Canvas c = furniture(128, 128);
    const Vec2 at(0.5f, 0.5f);
    shadow(c, at, Vec2(0.3f), 0.3f);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.31f); }, kEdge);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.29f); }, kPot);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.24f); }, shade(kPot, 0.55f));
    // Leaves: two rings of pointed blades round the middle, each with a dark rim.
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 7; ++i) {
            const float a = 6.2832f * (static_cast<float>(i) + 0.5f * ring) / 7.f + 0.3f;
            const float len = ring ? 0.26f : 0.4f;
            const Vec2 tip = at + len * Vec2(std::cos(a), std::sin(a));
            const float w = 0.06f - 0.012f * ring;
            c.fill([=](Vec2 p) { return sdSegment(p, at, tip, w + 0.014f); }, kFoliageDark);
            c.fill([=](Vec2 p) { return sdSegment(p, at, tip, w); },
                   ring ? kFoliageLight : kFoliage);
        }
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.06f); }, shade(kFoliage, 0.8f));
    return finish(c);
}

Picture propCrate() {
    Canvas c = furniture(128, 128);
    const Vec2 at(0.5f, 0.5f), half(0.4f);
    piece(c, at, half, 0.02f, Paint([=](Vec2 p) {
              // Lid boards along x inside a frame, a diagonal brace across them.
              const Vec2 f = (p - at) / half;
              const float frame = std::max(std::abs(f.x), std::abs(f.y));
              const float brace = std::abs(f.x - f.y) / 1.4142f;
              const float board = std::fmod((f.y + 1.f) * 2.5f, 1.f);
              Rgba col = shade(kWood, 0.82f + 0.1f * noise(Vec2(p.x, p.y * 8.f), 4, 401));
              if (board < 0.08f) col = shade(kWoodDark, 0.9f);
              if (frame > 0.82f || brace < 0.1f) col = shade(kWood, 1.f);
              if (frame > 0.96f) col = kWoodDark;
              return col;
          }));
    return finish(c);
}

Picture propBarrel() {
    Canvas c = furniture(128, 128);
    const Vec2 at(0.5f, 0.5f);
    shadow(c, at, Vec2(0.36f), 0.36f);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.37f); }, kEdge);
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.35f); }, rgb(0.56f, 0.64f, 0.72f));
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.3f); }, rgb(0.36f, 0.5f, 0.6f));
    c.fill([=](Vec2 p) { return std::abs(sdCircle(p, at, 0.2f)) - 0.015f; },
           rgb(0.28f, 0.4f, 0.49f));
    c.fill([=](Vec2 p) { return sdCircle(p, at + Vec2(0.13f, 0.1f), 0.045f); }, kSteelDark);
    return finish(c);
}

// A cabinet of drawers, 2:1, its front (with the handles) at the bottom.
Picture propCabinet() {
    Canvas c = furniture(256, 128);
    const Vec2 at(0.5f, 0.25f), half(0.46f, 0.21f);
    piece(c, at, half, 0.015f, kSteelDark);
    c.fill([=](Vec2 p) { return sdBox(p, at, half - Vec2(0.015f), 0.01f); },
           Paint([](Vec2 p) { return shade(kSteel, 0.92f + 0.06f * noise(p, 32, 411)); }));
    for (int i = 0; i < 3; ++i) {
        const float x = 0.2f + 0.3f * static_cast<float>(i);
        if (i < 2)
            c.fill([=](Vec2 p) { return sdBox(p, Vec2(x + 0.15f, 0.25f), Vec2(0.004f, 0.19f)); },
                   kSteelDark);
        c.fill([=](Vec2 p) { return sdBox(p, Vec2(x, 0.07f), Vec2(0.05f, 0.012f)); },
               shade(kSteel, 1.25f));
    }
    return finish(c);
}

// A bookcase, 4:1: a wooden frame with rows of book spines in muted colours.
Picture propBookcase() {
    Canvas c = furniture(256, 64);
    const Vec2 at(0.5f, 0.125f), half(0.48f, 0.1f);
    piece(c, at, half, 0.01f, kWoodDark);
    const Rgba spines[] = {rgb(0.55f, 0.26f, 0.24f), rgb(0.26f, 0.38f, 0.55f),
                           rgb(0.6f, 0.54f, 0.38f), rgb(0.3f, 0.46f, 0.36f),
                           rgb(0.5f, 0.36f, 0.48f)};
    c.fill([=](Vec2 p) { return sdBox(p, at, half - Vec2(0.02f, 0.02f)); }, Paint([&](Vec2 p) {
               const float u = (p.x - 0.04f) * 40.f;
               const int book = static_cast<int>(std::floor(u));
               const float fu = u - book;
               const Rgba col = spines[static_cast<int>(hash01(book, 0, 421) * 4.99f)];
               return fu < 0.12f ? shade(col, 0.55f)
                                 : shade(col, 0.8f + 0.2f * hash01(book, 1, 423));
           }));
    return finish(c);
}

// A glass showcase, 2:1: a wooden plinth, a light glass top with a glint, a vase inside.
Picture propShowcase() {
    Canvas c = furniture(256, 128);
    const Vec2 at(0.5f, 0.25f), half(0.44f, 0.2f);
    piece(c, at, half, 0.02f, shade(kWoodDark, 1.15f));
    c.fill([=](Vec2 p) { return sdBox(p, at, half - Vec2(0.03f), 0.01f); },
           rgb(0.62f, 0.72f, 0.76f));
    c.fill([=](Vec2 p) { return sdBox(p, at, half - Vec2(0.05f), 0.01f); },
           rgb(0.44f, 0.54f, 0.58f));
    c.fill([=](Vec2 p) { return sdBox(p, at, Vec2(0.11f, 0.09f), 0.02f); },
           rgb(0.36f, 0.26f, 0.4f));
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.065f); }, rgb(0.84f, 0.8f, 0.72f));
    c.fill([=](Vec2 p) { return sdCircle(p, at, 0.03f); }, rgb(0.52f, 0.46f, 0.4f));
    c.fill(
        [=](Vec2 p) {
            return sdSegment(p, at + Vec2(-0.36f, 0.05f), at + Vec2(-0.2f, 0.17f), 0.012f);
        },
        withAlpha(rgb(0.85f, 0.92f, 0.95f), 0.8f));
    return finish(c);
}

// A server rack, 2:1: a dark cabinet, vent slots and a row of dim status lights at its front.
Picture propRack() {
    Canvas c = furniture(256, 128);
    const Vec2 at(0.5f, 0.25f), half(0.46f, 0.21f);
    piece(c, at, half, 0.01f, rgb(0.18f, 0.2f, 0.24f));
    c.fill([=](Vec2 p) { return sdBox(p, at, half - Vec2(0.02f), 0.005f); }, Paint([](Vec2 p) {
               const float slot = std::fmod(p.x * 60.f, 1.f);
               return slot < 0.35f ? rgb(0.2f, 0.22f, 0.27f) : rgb(0.32f, 0.35f, 0.41f);
           }));
    for (int i = 0; i < 6; ++i)
        c.fill(
            [=](Vec2 p) {
                return sdCircle(p, Vec2(0.12f + 0.15f * static_cast<float>(i), 0.08f), 0.012f);
            },
            i % 3 ? rgb(0.3f, 0.55f, 0.6f) : rgb(0.55f, 0.6f, 0.35f));
    return finish(c);
}

// An armchair: a soft seat, a back along the top and two arms.
Picture propArmchair() {
    Canvas c = furniture(128, 128);
    const Vec2 at(0.5f, 0.5f);
    const Rgba cloth = rgb(0.55f, 0.38f, 0.44f);
    piece(c, at, Vec2(0.38f, 0.36f), 0.08f, shade(cloth, 0.6f));
    c.fill([=](Vec2 p) { return sdBox(p, at + Vec2(0.f, 0.26f), Vec2(0.36f, 0.09f), 0.06f); },
           shade(cloth, 0.85f));
    for (int side = -1; side <= 1; side += 2)
        c.fill(
            [=](Vec2 p) {
                return sdBox(p, at + Vec2(0.29f * side, -0.03f), Vec2(0.07f, 0.3f), 0.05f);
            },
            shade(cloth, 0.8f));
    c.fill([=](Vec2 p) { return sdBox(p, at + Vec2(0.f, -0.07f), Vec2(0.21f, 0.21f), 0.05f); },
           Paint([=](Vec2 p) { return shade(cloth, 0.95f + 0.08f * noise(p, 16, 431)); }));
    return finish(c);
}

// A card table, 2:1: a wooden rim round a dark felt with a fan of cards and two stacks of chips.
Picture propCardTable() {
    Canvas c = furniture(256, 128);
    const Vec2 at(0.5f, 0.25f), half(0.45f, 0.2f);
    piece(c, at, half, 0.18f, shade(kWood, 0.8f));
    c.fill([=](Vec2 p) { return sdBox(p, at, half - Vec2(0.035f), 0.15f); }, Paint([](Vec2 p) {
               return shade(rgb(0.14f, 0.3f, 0.36f), 0.9f + 0.1f * noise(p, 24, 441));
           }));
    for (int i = 0; i < 3; ++i)
        c.fill(
            [=](Vec2 p) {
                return sdBox(p, at + Vec2(-0.05f + 0.05f * static_cast<float>(i), 0.02f),
                             Vec2(0.025f, 0.04f), 0.005f, -20.f + 20.f * static_cast<float>(i));
            },
            rgb(0.86f, 0.86f, 0.82f));
    for (int side = -1; side <= 1; side += 2)
        c.fill([=](Vec2 p) { return sdCircle(p, at + Vec2(0.25f * side, -0.06f), 0.028f); },
               side < 0 ? rgb(0.6f, 0.3f, 0.3f) : rgb(0.3f, 0.4f, 0.6f));
    return finish(c);
}

}  // namespace

std::vector<Entry> buildingPictures() {
    return {
        {"wall_brick", wallBrick},
        {"wall_panel", wallPanel},
        {"wall_ashlar", wallAshlar},
        {"wall_plaster", wallPlaster},
        {"wall_damask", wallDamask},
        {"wall_tiles", wallTiles},
        {"wall_corrugated", wallCorrugated},
        {"wall_wood", wallWood},
        {"floor_hex", floorHex},
        {"floor_plate", floorPlate},
        {"floor_checker", floorChecker},
        {"floor_parquet", floorParquet},
        {"floor_patterned", floorPatterned},
        {"floor_vinyl", floorVinyl},
        {"floor_carpet_tiles", floorCarpetTiles},
        {"prop_plant", propPlant},
        {"prop_crate", propCrate},
        {"prop_barrel", propBarrel},
        {"prop_cabinet", propCabinet},
        {"prop_bookcase", propBookcase},
        {"prop_showcase", propShowcase},
        {"prop_rack", propRack},
        {"prop_armchair", propArmchair},
        {"prop_card_table", propCardTable},
    };
}

}  // namespace qb::art
