// The shapes Box2D is given for the colliders, and what the world asks of its bodies.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics_body.h"

namespace qb {

namespace phys {

namespace {

// Whether some three of the points make a triangle whose every height is at least two linear slops.
// Box2D welds points closer than half a slop and asserts on a hull without area, so this is checked
// first.
bool hasArea(const b2Vec2* p, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const float area2 = std::abs(b2Cross(p[j] - p[i], p[k] - p[i]));
                const float longest = std::max(
                    {b2Distance(p[i], p[j]), b2Distance(p[j], p[k]), b2Distance(p[k], p[i])});
                if (longest > 0.f && area2 / longest >= 2.f * b2_linearSlop) return true;
            }
    return false;
}

}  // namespace

// Builds the collider's shape. False when it cannot be used; `problem` then says why. A usable
// polygon that was not convex also sets `problem`.
bool geometryFor(const Collider& c, Geometry& g, std::string* problem) {
    auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    const Vec3 s = c.transform().lossyScale();
    const b2Vec2 centre(c.center.x * s.x, c.center.z * s.z);
    if (!finite(centre) || !std::isfinite(s.x) || !std::isfinite(s.z))
        return fail("its centre or scale is not a number");
    const Collider::Shape shape = c.shape();
    if (shape == Collider::Shape::Box) {
        const auto* box = static_cast<const BoxCollider*>(&c);
        const float hx = std::abs(box->size.x * s.x) * 0.5f;
        const float hz = std::abs(box->size.z * s.z) * 0.5f;
        if (!std::isfinite(hx) || !std::isfinite(hz)) return fail("its size is not a number");
        g.isCircle = false;
        g.polygon.SetAsBox(std::max(hx, kMinExtent), std::max(hz, kMinExtent), centre, 0.f);
        return true;
    }
    if (shape == Collider::Shape::Circle) {
        const auto* circle = static_cast<const CircleCollider*>(&c);
        const float r = std::abs(circle->radius) * std::max(std::abs(s.x), std::abs(s.z));
        if (!std::isfinite(r)) return fail("its radius is not a number");
        g.isCircle = true;
        g.circle.m_p = centre;
        g.circle.m_radius = std::max(r, kMinExtent);
        return true;
    }
    if (shape == Collider::Shape::Polygon) {
        const auto* poly = static_cast<const PolygonCollider*>(&c);
        const int n = static_cast<int>(poly->points.size());
        if (n < 3 || n > b2_maxPolygonVertices)
            return fail("it has " + std::to_string(n) + " points; a polygon needs 3 to " +
                        std::to_string(b2_maxPolygonVertices));
        b2Vec2 pts[b2_maxPolygonVertices];
        for (int i = 0; i < n; ++i) {
            const Vec2& p = poly->points[i];
            pts[i].Set((p.x + c.center.x) * s.x, (p.y + c.center.z) * s.z);
            if (!finite(pts[i])) return fail("point " + std::to_string(i) + " is not a number");
        }
        if (!hasArea(pts, n)) return fail("its points enclose no area");
        g.isCircle = false;
        g.polygon.Set(pts, n);
        if (g.polygon.m_count != n && problem)
            *problem = "its points are not convex (or repeat); their convex hull is used";
        return true;
    }
    return fail("it is not a box, circle or polygon collider");
}

std::string kindName(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return "BoxCollider";
    if (dynamic_cast<const CircleCollider*>(&c)) return "CircleCollider";
    if (dynamic_cast<const PolygonCollider*>(&c)) return "PolygonCollider";
    return "Collider";
}

Rigidbody* liveRigidbody(const GameObject& obj, const Rigidbody* leaving) {
    for (Rigidbody* rb : obj.getComponents<Rigidbody>())
        if (rb != leaving && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// How far the body's shapes reach from its position.
float extentOf(const b2Body& body) {
    float reach = 0.f;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* s = f->GetShape();
        if (s->GetType() == b2Shape::e_circle) {
            const auto* c = static_cast<const b2CircleShape*>(s);
            reach = std::max(reach, c->m_p.Length() + c->m_radius);
        } else if (s->GetType() == b2Shape::e_polygon) {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            for (int i = 0; i < p->m_count; ++i)
                reach = std::max(reach, p->m_vertices[i].Length() + p->m_radius);
        }
    }
    return reach;
}

// Whether one of the body's contacts touches now.
bool touchesAnything(b2Body& body) {
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return true;
    return false;
}

}  // namespace phys

}  // namespace qb
