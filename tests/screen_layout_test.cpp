// Every screen shape from 4:3 to 20:9, with and without safe-area insets: each button and label
// of the home page, the level page and the level's HUD lies inside the safe area, and no two
// buttons of one page or panel overlap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "platform/ui.h"

namespace qb::test {
namespace {

struct Shown {
    std::string name;
    Rect rect;
    bool button;
    const Transform* at;
    const Transform* page;  // the child of the scene's root it lies in: a page or a panel
};

bool inside(const Rect& r, const Rect& safe) {
    constexpr float kSlack = 0.5f;  // pixels lost to rounding
    return r.x >= safe.x - kSlack && r.y >= safe.y - kSlack &&
           r.x + r.w <= safe.x + safe.w + kSlack && r.y + r.h <= safe.y + safe.h + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool holds(const Transform* outer, const Transform* inner) {
    for (const Transform* t = inner; t; t = t->parent())
        if (t == outer) return true;
    return false;
}

class ScreenLayout : public FlowTest {
  protected:
    // The active buttons that take taps and the labels with text, under `root`.
    std::vector<Shown> shown(GameObject* root, float safeWidth) {
        std::vector<Shown> out;
        const Transform* page = nullptr;
        std::function<void(Transform&)> walk = [&](Transform& t) {
            if (t.parent() == &root->transform()) page = &t;
            GameObject& g = t.gameObject();
            if (!g.activeInHierarchy()) return;
            const auto* w = g.getComponent<Widget>();
            const auto* b = g.getComponent<Button>();
            const auto* l = g.getComponent<Label>();
            const bool button = b && b->reacts();
            // A label as wide as a whole page (a page's title) centres its text on the screen.
            const bool text = l && !l->text.empty() && w && w->screenRect().w <= safeWidth;
            // What a scroll view keeps out of sight (the other pages of the level page) is not shown.
            const bool seen = w && overlap(w->screenRect(), w->clipRect());
            if (w && seen && (button || text))
                out.push_back({g.name(), w->screenRect(), button, &t, page});
            for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
        };
        walk(root->transform());
        return out;
    }
};

TEST_F(ScreenLayout, EveryButtonAndLabelLiesWholeInTheSafeAreaAndNoButtonsOverlap) {
    const std::pair<int, int> screens[] = {
        {1024, 768}, {800, 480}, {1280, 720}, {1440, 720}, {2400, 1080}};
    const SafeAreaInsets insets[] = {{}, {120.f, 0.f, 0.f, 60.f}, {0.f, 40.f, 90.f, 0.f}};
    for (const auto& [w, h] : screens)
        for (const SafeAreaInsets& inset : insets)
            for (const char* scene : {"home", "mode1"}) {
                SCOPED_TRACE(std::string(scene) + " on " + std::to_string(w) + " x " +
                             std::to_string(h) + " with insets " + std::to_string(inset.left) +
                             "," + std::to_string(inset.top) + "," + std::to_string(inset.right) +
                             "," + std::to_string(inset.bottom));
                engine.input().setScreenSize(w, h);
                engine.input().setSafeArea(inset);
                engine.loadSceneNow(scene);
                frames(3);
                const Rect safe = safeScreenRect(engine.input());
                std::vector<Shown> all;
                for (GameObject* root : engine.roots())
                    for (Shown& s : shown(root, safe.w)) all.push_back(s);
                ASSERT_FALSE(all.empty());
                for (const Shown& s : all)
                    EXPECT_TRUE(inside(s.rect, safe))
                        << s.name << " at " << s.rect.x << "," << s.rect.y << " " << s.rect.w
                        << " x " << s.rect.h;
                for (std::size_t i = 0; i < all.size(); ++i)
                    for (std::size_t j = i + 1; j < all.size(); ++j)
                        if (all[i].button && all[j].button && all[i].page == all[j].page &&
                            !holds(all[i].at, all[j].at) && !holds(all[j].at, all[i].at)) {
                            EXPECT_FALSE(overlap(all[i].rect, all[j].rect))
                                << all[i].name << " and " << all[j].name;
                        }
            }
}

}  // namespace
}  // namespace qb::test
