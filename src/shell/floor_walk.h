#pragma once
// The floor as the level checks walk it: the colliders' rectangles on the floor plane, a grid of
// the cells a burglar's centre may stand on, walking distances over it, and the shortest walk
// through a set of pickups to the exit.
#include <functional>
#include <limits>
#include <vector>

#include "platform/components.h"
#include "platform/physics.h"

namespace qb {

class GameObject;

inline constexpr float kNoWalk = std::numeric_limits<float>::infinity();

// A collider's rectangle on the floor plane.
struct FloorBox {
    Vec2 centre{0.f}, axisX{1.f, 0.f}, axisZ{0.f, 1.f}, half{0.f};

    float distanceTo(Vec2 p) const {
        const Vec2 d = p - centre;
        const Vec2 local(glm::dot(d, axisX), glm::dot(d, axisZ));
        return glm::length(glm::max(glm::abs(local) - half, Vec2(0.f)));
    }
    // Half the size of the world-aligned box around it.
    Vec2 extent() const { return glm::abs(axisX) * half.x + glm::abs(axisZ) * half.y; }
};

FloorBox floorBoxOf(const BoxCollider& c);
// The rectangles of the box colliders of a built object and its children; solid ones only
// unless `withTriggers`.
std::vector<FloorBox> floorBoxes(GameObject* g, bool withTriggers);

// The floor as cells a burglar's centre may stand on. A cell is blocked when the burglar's circle
// around its centre would overlap a wall.
class FloorGrid {
  public:
    FloorGrid(Vec2 lo, Vec2 hi);

    Vec2 centre(int cell) const {
        return origin_ + Vec2((cell % nx_ + 0.5f) * cell_, (cell / nx_ + 0.5f) * cell_);
    }
    bool free(int cell) const { return !blocked_[cell]; }
    std::size_t size() const { return blocked_.size(); }

    void block(const FloorBox& b, float radius);
    // The cell under a point, or -1 off the grid.
    int cellAt(Vec2 p) const;
    // The free cells from which a burglar of `radius` touches the rectangle.
    std::vector<int> touching(const FloorBox& b, float radius) const;
    // Walking distance from the nearest source to every cell (kNoWalk where none leads).
    std::vector<float> distances(const std::vector<int>& sources) const;

  private:
    template <class F>
    void forCellsNear(const FloorBox& b, float margin, F&& f) const;

    Vec2 origin_;
    float cell_ = 0.1f;
    int nx_ = 1, nz_ = 1;
    std::vector<std::uint8_t> blocked_;
};

// The least of `dist` over `cells` (kNoWalk for none).
float nearest(const std::vector<float>& dist, const std::vector<int>& cells);

// The shortest walk from the start through every pickup to the exit; `isKey[i]` says pickup i
// is a key. `leg(from, to, keyHeld)` gives a leg's length, `from` -1 for the start and `to` -1
// for the exit; the doors open once a key is among the visited. *exact is false where the walk
// is the best order a quick search found rather than the shortest.
float shortestWalk(const std::vector<bool>& isKey, const std::function<float(int, int, bool)>& leg,
                   bool* exact);

}  // namespace qb
