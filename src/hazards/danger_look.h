#pragma once
// How the hazards show a player what they see and what they do next: beams that stop where they
// hit, faint patches over the floor a sight sweeps, rings and timer arcs, blinking. Everything is
// drawn with line and area renderers from the game clock and the world as it stands, so it never
// changes play and a run draws the same frames every time.
#include <vector>

#include "platform/components.h"
#include "platform/math.h"

namespace qb {

class Physics;

namespace danger_look {

// Switches the renderer on or off (only when that changes anything) and says whether it is on, so
// a caller reshapes only what is shown.
bool show(Component& renderer, bool on);

// On for the first half of each of `perSecond` periods a second of game time.
bool blink(double time, double perSecond);

// Swings smoothly between `low` and `high` three times a second of `time`: a marker that throbs
// reads by its motion from its first frame.
float pulse(double time, float low, float high);

inline constexpr Color kWhiteHot{1.f, 0.95f, 0.9f, 1.f};

// One sight ray from `from` to where it stopped: a clear beam, white-hot and twice as wide while
// it rests on the burglar. Inline: every watcher draws five of them every frame.
inline void drawRay(LineRenderer& line, const Vec3& from, const Vec3& to, const Color& c,
                    float width, bool onBurglar) {
    line.positions.resize(2);  // no allocation after the first frame
    line.positions[0] = from;
    line.positions[1] = to;
    line.width = onBurglar ? width * 2.f : width;
    line.startColor = onBurglar ? kWhiteHot : c;
    line.endColor = onBurglar ? kWhiteHot : Color{c.r, c.g, c.b, c.a * 0.7f};
}

// The patch of floor a sight sweeps over: rays whose directions are a base rotation turned by the
// yaws from `yawFrom` to `yawTo` (degrees, either order) applied to the local X axis, each stopped
// at the first thing it meets within `reach`, as the sight's own rays would be. The burglar and
// officers stop no patch: they move, the walls are what shape it. Shaping casts the rays; placing
// lays the shaped patch where its holder stands now, so a patch that walks with an officer is
// shaped again only now and then.
class SweepPatch {
  public:
    void shape(const Physics& physics, const Vec3& origin, const Quat& base, float yawFrom,
               float yawTo, float reach);
    void place(AreaRenderer& area, const Vec3& origin, const Quat& base, const Color& c) const;
    bool shaped() const { return !reach_.empty(); }

  private:
    std::vector<Vec3> local_;   // each ray's direction before the base turns it
    std::vector<float> reach_;  // how far each ray runs
};

// A ring of `radius` round `centre` on its level; with `fraction` below 1 only that much of it, an
// arc that starts at the top of the screen and runs clockwise, as a timer's hand would.
void drawRing(LineRenderer& line, const Vec3& centre, float radius, float fraction = 1.f);

}  // namespace danger_look
}  // namespace qb
