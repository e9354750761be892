#include "hazards/DrawPathsInEditor.h"

#include "platform/settings.h"

namespace qb {

void DrawPathsInEditor::start() {
    fromSettings_ = gameSettings().getBool("debug.draw_routes", false);
    if (LineRenderer* l = line.get()) l->setEnabled(false);
}

void DrawPathsInEditor::update() {
    LineRenderer* l = line.get();
    if (!l) return;
    const bool visible = showRoutes || fromSettings_;
    l->setEnabled(visible);
    if (!visible) return;
    l->positions.clear();
    for (const Ref<GameObject>& w : waypoints)
        if (w) l->positions.push_back(w->transform().position() + Vec3(0.f, 0.05f, 0.f));
    // Routes are closed loops: the leg back to the first waypoint is walked too.
    if (l->positions.size() > 2) l->positions.push_back(l->positions.front());
}

}  // namespace qb
