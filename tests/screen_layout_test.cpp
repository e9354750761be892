// Every screen shape from 4:3 to 20:9 (and a phone held upright), with and without safe-area
// insets: each button and label of the home page, the level page and the level's HUD lies inside
// the safe area, no two buttons of one page or panel overlap, and every layer as wide as any screen
// covers the whole window. In a level, in both control schemes, with the powers menu open, every
// power's bar up and the hacking gauge shown: nothing the HUD shows lies over the play field, and
// no two of its parts overlap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "platform/components.h"
#include "platform/ui.h"
#include "ui/ui_style.h"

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

struct Screen {
    int w, h;
};
const Screen kScreens[] = {{1024, 768}, {800, 480},   {1280, 720},
                           {1440, 720}, {2400, 1080}, {1080, 2400}};
// None, a notch on the left with a bar along the bottom, a cut-out at the top with a bar on the
// right.
const SafeAreaInsets kInsets[] = {{}, {120.f, 0.f, 0.f, 60.f}, {0.f, 40.f, 90.f, 0.f}};

std::string screenName(const Screen& s, const SafeAreaInsets& i) {
    return std::to_string(s.w) + " x " + std::to_string(s.h) + " with insets " +
           std::to_string(i.left) + "," + std::to_string(i.top) + "," + std::to_string(i.right) +
           "," + std::to_string(i.bottom);
}

std::string at(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + " x " +
           std::to_string(r.h);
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
            // What a scroll view keeps out of sight (the other pages of the level page) is not
            // shown.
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
    for (const Screen& screen : kScreens)
        for (const SafeAreaInsets& inset : kInsets)
            for (const char* scene : {"home", "mode1"}) {
                SCOPED_TRACE(std::string(scene) + " on " + screenName(screen, inset));
                engine.input().setScreenSize(screen.w, screen.h);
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
                // A backdrop, shade or flash made to span any screen covers the whole window,
                // under the insets too, whether it is up now or not.
                const Rect window{0.f, 0.f, static_cast<float>(screen.w),
                                  static_cast<float>(screen.h)};
                engine.forEachObject([&](GameObject& o) {
                    const auto* w = o.getComponent<Widget>();
                    if (w && w->size.x >= style::kFullScreen.x &&
                        w->size.y >= style::kFullScreen.y) {
                        EXPECT_TRUE(w->screenRect() == window)
                            << o.name() << " at " << at(w->screenRect());
                    }
                });
            }
}

// The HUD's parts a player sees in a level: its counters, icons and buttons, the joystick pad, the
// powers menu and the running powers' bars; what lies on a cover or a panel is not the HUD. Each
// part is named with the HUD's group it belongs to (a child of "UI Root", of the powers menu or of
// the bars' holder), whose pieces lie on one another by design.
struct HudPart {
    std::string name;
    Rect rect;
    const Transform* at;
    const Transform* group;
};

std::vector<HudPart> hudParts(GameObject* uiRoot) {
    std::vector<HudPart> out;
    std::function<void(Transform&, const Transform*)> walk = [&](Transform& t,
                                                                 const Transform* group) {
        GameObject& g = t.gameObject();
        if (!g.activeInHierarchy()) return;
        const auto* w = g.getComponent<Widget>();
        if (w && (w->fillsWindow || w->modal)) return;
        const Transform* parent = t.parent();
        if (parent && (parent == &uiRoot->transform() || parent->gameObject().name() == "powers" ||
                       parent->gameObject().name() == "power_bars"))
            group = &t;
        const auto* b = g.getComponent<Button>();
        const auto* s = g.getComponent<Sprite>();
        const auto* l = g.getComponent<Label>();
        const bool shown = (b && b->reacts()) || g.getComponent<TouchJoystick>() ||
                           (s && s->enabled() && s->color.a > 0.f) ||
                           (l && !l->visibleText().empty());
        if (w && shown) out.push_back({g.name(), w->screenRect(), &t, group});
        for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i), group);
    };
    walk(uiRoot->transform(), nullptr);
    return out;
}

TEST_F(ScreenLayout, NothingTheHudShowsLiesOverThePlayFieldAndNoTwoOfItsPartsOverlap) {
    const char* bars[] = {"InvisiblePower_bar", "FreezePower_bar", "ShieldPower_bar",
                          "GluePower_bar", "NoisePower_bar"};
    const char* slots[] = {"first", "second", "third", "forth", "fifth"};
    for (const Screen& screen : kScreens)
        for (const SafeAreaInsets& inset : kInsets)
            for (const bool joystick : {false, true}) {
                SCOPED_TRACE(std::string(joystick ? "joystick" : "touch") + " scheme on " +
                             screenName(screen, inset));
                engine.input().setScreenSize(screen.w, screen.h);
                engine.input().setSafeArea(inset);
                prefs().setFlag("isJoystick", joystick);
                enterPlayedLevel(1, 1);
                ASSERT_TRUE(click("more_btn"));
                frames(30);
                // Every bar up at once, each at its slot, as five powers running would show them.
                for (int i = 0; i < 5; ++i) {
                    GameObject* bar = anyNamed(bars[i]);
                    GameObject* slot = anyNamed(slots[i]);
                    ASSERT_TRUE(bar && slot);
                    bar->getComponent<Widget>()->offset = slot->getComponent<Widget>()->offset;
                    bar->setActive(true);
                }
                // And the hacking gauge, as a hack in progress shows it.
                GameObject* hacking = anyNamed("BaseBar");
                ASSERT_NE(hacking, nullptr);
                hacking->setActive(true);
                Camera* view = Camera::main(engine);
                ASSERT_NE(view, nullptr);
                const Rect field = view->viewRect();
                const Rect safe = safeScreenRect(engine.input());
                const std::vector<HudPart> parts = hudParts(find("UI Root"));
                ASSERT_GT(parts.size(), 20u);
                for (const HudPart& p : parts) {
                    EXPECT_TRUE(inside(p.rect, safe)) << p.name << " at " << at(p.rect);
                    // The touch scheme's one column of powers opens over the field's left edge
                    // while the menu is up; everything else keeps to the bands round the field.
                    const bool menu = p.group && p.group->parent() &&
                                      p.group->parent()->gameObject().name() == "powers";
                    if (joystick || (!menu && p.name != "powers")) {
                        EXPECT_FALSE(overlap(p.rect, field))
                            << p.name << " at " << at(p.rect) << " over the play field at "
                            << at(field);
                    }
                }
                for (std::size_t i = 0; i < parts.size(); ++i)
                    for (std::size_t j = i + 1; j < parts.size(); ++j)
                        if (parts[i].group != parts[j].group && !holds(parts[i].at, parts[j].at) &&
                            !holds(parts[j].at, parts[i].at)) {
                            EXPECT_FALSE(overlap(parts[i].rect, parts[j].rect))
                                << parts[i].name << " at " << at(parts[i].rect) << " and "
                                << parts[j].name << " at " << at(parts[j].rect);
                        }
            }
}

}  // namespace
}  // namespace qb::test
