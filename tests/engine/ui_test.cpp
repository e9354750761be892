// The UI toolkit: the builders, layout, hit tests, click delivery, sliders, the joystick pad and
// the typewriter.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/ui_build.h"

namespace qb {
namespace {

// Step length for the tests; the typewriter test below counts on it when it turns frames into
// characters.
constexpr float kFrame = 1.f / 60.f;

// Compares with a small tolerance because the rectangles come out of floating-point scaling. x and
// y are the lower-left corner, with y growing upwards.
void expectRect(const Rect& r, const Rect& want) {
    EXPECT_NEAR(r.x, want.x, 1e-3f);
    EXPECT_NEAR(r.y, want.y, 1e-3f);
    EXPECT_NEAR(r.w, want.w, 1e-3f);
    EXPECT_NEAR(r.h, want.h, 1e-3f);
}

// The expected numbers fit a scale that is the smaller of w/800 and h/480. At 1280x720 that is
// 1.5, so the top-left element has y = 720 - 15 - 60 = 645. At 2400x1080 it is 2.25, so the
// right-anchored one has x = 2400 - 45 - 225 = 2130.
TEST(WidgetLayout, AnchorsOffsetsAndScalesFollowTheScreen) {
    struct Case {
        int w, h;
        Vec2 anchor, pivot, offset, size, scale;
        Rect want;
    };
    // For the centred rows the width becomes 100 * 2 = 200 about x = 400, so the left edge is 300.
    // A scale of -2 must give the same rectangle with a positive width.
    const Case cases[] = {
        // A top-left element on the design screen and on a 1.5x larger one.
        {800, 480, {0, 1}, {0, 1}, {10, -10}, {100, 40}, {1, 1}, {10, 430, 100, 40}},
        {1280, 720, {0, 1}, {0, 1}, {10, -10}, {100, 40}, {1, 1}, {15, 645, 150, 60}},
        // A wide screen keeps a right-anchored element at its edge.
        {2400, 1080, {1, 0}, {1, 0}, {-20, 20}, {100, 40}, {1, 1}, {2130, 45, 225, 90}},
        // Centred, scaled about its pivot; a mirrored scale keeps the rectangle.
        {800, 480, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {2, 1}, {300, 220, 200, 40}},
        {800, 480, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {-2, 1}, {300, 220, 200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " anchor " << c.anchor.x << ","
                                        << c.anchor.y << " scale " << c.scale.x);
        // A new engine for each row keeps the screen size and widgets of one case out of the next.
        Engine e;
        e.input().setScreenSize(c.w, c.h);
        GameObject* o = makeWidget(
            e, nullptr, {.name = "w", .anchor = c.anchor, .offset = c.offset, .size = c.size});
        auto* w = o->getComponent<Widget>();
        // The pivot is set on the component after building and still counts, since screenRect() is
        // asked for afterwards.
        w->pivot = c.pivot;
        o->transform().setLocalScale(Vec3(c.scale, 1.f));
        expectRect(w->screenRect(), c.want);
    }
}

// On this screen the panel's top-right corner is (1200, 680). The offset of 10 virtual pixels is
// 20 real ones, so the child's corner is (1180, 660), and its 100x40 size puts the lower-left
// corner at (1080, 620).
TEST(WidgetLayout, ChildrenAreAnchoredInTheirParentAndScaledWithIt) {
    Engine e;
    e.input().setScreenSize(1600, 960);  // 2 pixels per virtual pixel
    GameObject* panel = makeWidget(e, nullptr, {.name = "panel", .size = {400, 200}});
    GameObject* mid = e.createObject("group", panel);  // no widget: placement skips it
    GameObject* child = makeWidget(
        e, mid,
        {.name = "child", .anchor = anchor::kTopRight, .offset = {-10, -10}, .size = {50, 20}});
    child->getComponent<Widget>()->pivot = anchor::kTopRight;
    // Panel: (400, 280, 800, 400); child's top-right corner 20 px in from the panel's.
    expectRect(child->getComponent<Widget>()->screenRect(), {1080, 620, 100, 40});

    // Halving the panel moves its top-right corner to (1000, 580). The child's offset shrinks to
    // 10 pixels and its size to 50x20, which gives (940, 550). No frame is stepped, so the
    // rectangle must follow the transform at once.
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    // Panel (600, 380, 400, 200): the child shrinks with it and keeps its place in it.
    expectRect(child->getComponent<Widget>()->screenRect(), {940, 550, 50, 20});
}

// Records what the clicked buttons' names were when their method ran.
// The UI layer, the parent and the placement every builder gives its object.
void expectPlaced(GameObject* o, GameObject* parent, const std::string& name, Vec2 anchor,
                  Vec2 offset, Vec2 size) {
    // Adds the object's name to any failure below, because many builders are checked through this
    // one helper.
    SCOPED_TRACE(name);
    // An ASSERT in a helper leaves just the helper; the calling test carries on with its next
    // line.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), name);
    EXPECT_EQ(o->layer(), kUiLayer);
    if (parent)
        EXPECT_EQ(o->transform().parent(), &parent->transform());
    else
        EXPECT_EQ(o->transform().parent(), nullptr);
    const auto* w = o->getComponent<Widget>();
    ASSERT_NE(w, nullptr);
    // Exact comparison is right here: the fields must hold the very values passed to the builder,
    // not screen positions worked out from them.
    EXPECT_EQ(w->anchor, anchor);
    EXPECT_EQ(w->offset, offset);
    EXPECT_EQ(w->size, size);
}

// Only the name is passed, so the values checked come from the builders' and components' own
// defaults. A change to one of those defaults has to be made here too.
TEST(UiBuilders, FieldsLeftEmptyBuildCentredObjectsWithTheComponentsDefaults) {
    Engine e;
    // Size the builders use when none is given. The joystick pad differs: it is square and takes a
    // side instead.
    const Vec2 box{100.f, 40.f};
    expectPlaced(makeWidget(e, nullptr, {.name = "w"}), nullptr, "w", anchor::kCentre, Vec2(0.f),
                 box);

    GameObject* sprite = makeSprite(e, nullptr, {.name = "s"});
    expectPlaced(sprite, nullptr, "s", anchor::kCentre, Vec2(0.f), box);
    EXPECT_EQ(sprite->getComponent<Sprite>()->sprite, "");
    EXPECT_EQ(sprite->getComponent<Sprite>()->color, Color{});

    GameObject* label = makeLabel(e, nullptr, {.name = "l"});
    expectPlaced(label, nullptr, "l", anchor::kCentre, Vec2(0.f), box);
    EXPECT_EQ(label->getComponent<Label>()->text, "");
    EXPECT_EQ(label->getComponent<Label>()->fontSize, 24.f);
    EXPECT_EQ(label->getComponent<Label>()->color, Color{});

    // A button without a text has no label; without a target it calls its own object.
    GameObject* button = makeButton(e, nullptr, {.name = "b"});
    expectPlaced(button, nullptr, "b", anchor::kCentre, Vec2(0.f), box);
    EXPECT_EQ(button->getComponent<Sprite>()->sprite, "button");
    EXPECT_EQ(button->getComponent<Button>()->target.get(), nullptr);
    EXPECT_EQ(button->getComponent<Button>()->method, "");
    // The hit box comes with the button; without an enabled one the button would not react, as the
    // UiTest cases below show.
    EXPECT_NE(button->getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(button->getComponent<Label>(), nullptr);

    GameObject* slider = makeSlider(e, nullptr, {.name = "sl"});
    expectPlaced(slider, nullptr, "sl", anchor::kCentre, Vec2(0.f), box);
    EXPECT_EQ(slider->getComponent<Sprite>()->sprite, "slider");
    EXPECT_EQ(slider->getComponent<Slider>()->value, 1.f);
    EXPECT_EQ(slider->getComponent<Slider>()->target.get(), nullptr);
    EXPECT_NE(slider->getComponent<BoxCollider>(), nullptr);

    GameObject* pad = makeTouchJoystick(e, nullptr, {.name = "pad"});
    expectPlaced(pad, nullptr, "pad", anchor::kCentre, Vec2(0.f), Vec2(100.f));
    EXPECT_EQ(pad->getComponent<Sprite>()->sprite, "pad");
    GameObject* knob = pad->getComponent<TouchJoystick>()->knob.get();
    // The knob is 0.45 of the pad's side: 45 for the default 100 here, and 90 for the side of 200
    // in the next test.
    expectPlaced(knob, pad, "knob", anchor::kCentre, Vec2(0.f), Vec2(45.f));
    EXPECT_EQ(knob->getComponent<Sprite>()->sprite, "knob");
}

// Offsets and sizes use a different number for nearly every field, so a builder that swapped two
// of them, or x and y, would fail. The sprite names, colours and methods also differ from the
// defaults checked above.
TEST(UiBuilders, EveryFieldOfASetReachesItsComponent) {
    Engine e;
    GameObject* root = makeWidget(
        e, nullptr,
        {.name = "root", .anchor = anchor::kTop, .offset = {1, 2}, .size = Vec2(800.f, 480.f)});
    expectPlaced(root, nullptr, "root", anchor::kTop, {1, 2}, {800, 480});
    // Four different channels, so a mix-up between them would show.
    const Color tint{0.1f, 0.2f, 0.3f, 0.4f};

    GameObject* sprite = makeSprite(e, root,
                                    {.name = "s",
                                     .anchor = anchor::kLeft,
                                     .offset = {3, 4},
                                     .size = {5, 6},
                                     .sprite = "vault",
                                     .color = tint});
    expectPlaced(sprite, root, "s", anchor::kLeft, {3, 4}, {5, 6});
    EXPECT_EQ(sprite->getComponent<Sprite>()->sprite, "vault");
    EXPECT_EQ(sprite->getComponent<Sprite>()->color, tint);

    GameObject* label = makeLabel(e, root,
                                  {.name = "l",
                                   .anchor = anchor::kRight,
                                   .offset = {7, 8},
                                   .size = {9, 10},
                                   .text = "HACKING",
                                   .fontSize = 13.f,
                                   .color = tint});
    expectPlaced(label, root, "l", anchor::kRight, {7, 8}, {9, 10});
    EXPECT_EQ(label->getComponent<Label>()->text, "HACKING");
    EXPECT_EQ(label->getComponent<Label>()->fontSize, 13.f);
    EXPECT_EQ(label->getComponent<Label>()->color, tint);

    GameObject* button = makeButton(e, root,
                                    {.name = "b",
                                     .anchor = anchor::kBottom,
                                     .offset = {11, 12},
                                     .size = {13, 14},
                                     .target = root,
                                     .method = "OnTap",
                                     .sprite = "btn_play",
                                     .text = "OK"});
    expectPlaced(button, root, "b", anchor::kBottom, {11, 12}, {13, 14});
    EXPECT_EQ(button->getComponent<Sprite>()->sprite, "btn_play");
    EXPECT_EQ(button->getComponent<Button>()->target.get(), root);
    EXPECT_EQ(button->getComponent<Button>()->method, "OnTap");
    // Guards the dereference on the next line; a button has a label only when it was given a text.
    ASSERT_NE(button->getComponent<Label>(), nullptr);
    EXPECT_EQ(button->getComponent<Label>()->text, "OK");

    GameObject* slider = makeSlider(e, root,
                                    {.name = "sl",
                                     .anchor = anchor::kTopLeft,
                                     .offset = {15, 16},
                                     .size = {17, 18},
                                     .value = 0.25f,
                                     .target = root,
                                     .method = "OnSlide"});
    expectPlaced(slider, root, "sl", anchor::kTopLeft, {15, 16}, {17, 18});
    EXPECT_EQ(slider->getComponent<Slider>()->value, 0.25f);
    EXPECT_EQ(slider->getComponent<Slider>()->target.get(), root);
    EXPECT_EQ(slider->getComponent<Slider>()->method, "OnSlide");

    GameObject* pad = makeTouchJoystick(e, root,
                                        {.name = "Left Pad",
                                         .anchor = anchor::kBottomLeft,
                                         .offset = {19, 20},
                                         .side = 200.f,
                                         .padSprite = "ring",
                                         .knobSprite = "dot"});
    expectPlaced(pad, root, "Left Pad", anchor::kBottomLeft, {19, 20}, Vec2(200.f));
    EXPECT_EQ(pad->getComponent<Sprite>()->sprite, "ring");
    GameObject* knob = pad->getComponent<TouchJoystick>()->knob.get();
    expectPlaced(knob, pad, "knob", anchor::kCentre, Vec2(0.f), Vec2(90.f));
    EXPECT_EQ(knob->getComponent<Sprite>()->sprite, "dot");
}

// Stands at the receiving end of the controls. awake() registers its two methods by name, and a
// control reaches them through its target object and method string. OnClick copies Ui::BtnName
// during the call, so the list proves which name was set at that moment and in what order clicks
// arrived.
class ClickProbe : public Behaviour {
  public:
    std::vector<std::string> names;
    void awake() override {
        defineMethod("OnClick", [this] { names.push_back(Ui::BtnName); });
        defineMethod("OnSlide", [this] { ++slides; });
    }
    // Counts OnSlide calls apart from the names, so a test can tell a slider's calls from a
    // button's clicks.
    int slides = 0;
};

// Drives a whole engine through simulated fingers. Input calls take effect for the UI when frame()
// steps the engine, so tests put a frame between a press and what depends on it.
class UiTest : public testing::Test {
  protected:
    // At 800x480 one virtual pixel is one screen pixel, so offsets and finger positions can be
    // added directly. The root fills the screen but has no hit box, so it does not take taps meant
    // for the buttons or for empty space.
    void SetUp() override {
        e.input().setScreenSize(800, 480);
        root = makeWidget(e, nullptr, {.name = "root", .size = {800, 480}});
        probe = root->addComponent<ClickProbe>();
    }
    // Whatever the parent, the click goes to the root, where the probe sits. Buttons nested in
    // panels are therefore recorded in the same list.
    GameObject* button(const std::string& name, Vec2 offset, GameObject* parent = nullptr) {
        return makeButton(e, parent ? parent : root,
                          {.name = name,
                           .offset = offset,
                           .size = {100, 50},
                           .target = root,
                           .method = "OnClick"});
    }
    void frame() { e.step(kFrame); }
    // The press gets a frame of its own so the UI can note which control it began on. The move and
    // the lift share the next frame, so the click is decided at releaseAt.
    void tap(Vec2 p, Vec2 releaseAt) {
        e.input().fingerDown(0, p);
        frame();
        e.input().fingerMove(0, releaseAt);
        e.input().fingerUp(0);
        frame();
    }
    // Screen centre is (400, 240); a button at offset o covers o +- (50, 25) from it.
    static Vec2 at(Vec2 offset) { return Vec2(400, 240) + offset; }

    // Owns the scene; root and probe are plain pointers into it and are not deleted by the
    // fixture.
    Engine e;
    GameObject* root = nullptr;
    ClickProbe* probe = nullptr;
};

TEST_F(UiTest, ButtonReactsOnlyWhileActiveEnabledAndItsHitBoxIsOn) {
    GameObject* b = button("reload_btn", {0, 0});
    Button* btn = b->getComponent<Button>();
    auto* box = b->getComponent<BoxCollider>();
    EXPECT_TRUE(btn->reacts());
    struct Case {
        const char* what;
        std::function<void()> off, on;
    };
    // Each row switches one condition off and then on again, so the next row starts with a button
    // that reacts and tests its own condition alone.
    const Case cases[] = {
        {"object inactive", [&] { b->setActive(false); }, [&] { b->setActive(true); }},
        {"parent inactive", [&] { root->setActive(false); }, [&] { root->setActive(true); }},
        {"collider disabled", [&] { box->setEnabled(false); }, [&] { box->setEnabled(true); }},
        {"button disabled", [&] { btn->setEnabled(false); }, [&] { btn->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.off();
        EXPECT_FALSE(btn->reacts());
        // The same rule has to hold for all three ways in: a direct click, a click by name and a
        // real tap. The first two also report the refusal in their result.
        EXPECT_FALSE(e.ui().click(*btn));
        EXPECT_FALSE(e.ui().clickByName("reload_btn"));
        tap(at({0, 0}), at({0, 0}));
        EXPECT_TRUE(probe->names.empty());
        c.on();
        EXPECT_TRUE(btn->reacts());
    }
}

TEST_F(UiTest, TapClicksOnceWithBtnNameSetBeforeTheMethodRuns) {
    button("nxt_btn", {0, 0});
    button("reload_btn", {200, 0});
    // A value no button has: if the name were set after the method ran, the probe would record
    // this instead.
    Ui::BtnName = "stale";
    e.input().fingerDown(0, at({200, 0}));
    frame();
    EXPECT_TRUE(e.find("reload_btn")->getComponent<Button>()->pressed());
    EXPECT_TRUE(probe->names.empty());  // a click comes with the lift
    e.input().fingerUp(0);
    frame();
    // A second frame after the lift shows that the click is not delivered again.
    frame();
    EXPECT_EQ(probe->names, std::vector<std::string>{"reload_btn"});
    EXPECT_FALSE(e.find("reload_btn")->getComponent<Button>()->pressed());

    // clickByName runs the method before it returns, so the result can be checked without stepping
    // a frame.
    EXPECT_TRUE(e.ui().clickByName("nxt_btn"));
    EXPECT_EQ(probe->names.back(), "nxt_btn");
    EXPECT_EQ(Ui::BtnName, "nxt_btn");
}

TEST_F(UiTest, LiftingAwayFromTheButtonDoesNotClick) {
    button("a", {0, 0});
    button("b", {200, 0});
    // A button is 50 high, so it ends 25 above its centre; a lift 100 above is well outside.
    tap(at({0, 0}), at({0, 100}));  // dragged off
    tap(at({0, 0}), at({200, 0}));  // went down on a, came up on b
    EXPECT_TRUE(probe->names.empty());
    tap(at({10, 5}), at({-20, 0}));  // moved but stayed on it
    EXPECT_EQ(probe->names, std::vector<std::string>{"a"});
}

// Ownership of a finger is settled when it goes down and held until it lifts. The four fingers
// cover a working button, a button with its hit box off, a bare panel and empty space.
TEST_F(UiTest, AFingerThatBeganOnAControlStaysTheUisUntilItLifts) {
    button("on", {0, 0});
    // Finger 1 still counts as on a control here, although the button could not be clicked.
    button("off", {200, 0})->getComponent<BoxCollider>()->setEnabled(false);  // still drawn
    makeHitBox(makeWidget(e, root, {.name = "panel", .offset = {-250, 0}, .size = {100, 100}}));
    Input& in = e.input();
    in.fingerDown(0, at({0, 0}));
    in.fingerDown(1, at({200, 0}));
    in.fingerDown(2, at({-250, 0}));
    in.fingerDown(3, at({0, 150}));  // on nothing
    frame();
    for (int f : {0, 1, 2}) EXPECT_TRUE(e.ui().fingerOnControl(f)) << f;
    EXPECT_FALSE(e.ui().fingerOnControl(3));
    // Sliding changes nothing: finger 0 is the UI's off its button, finger 3 never is.
    in.fingerMove(0, at({0, 150}));
    // Finger 3 ends up on the working button, but it began on nothing, so it does not become the
    // UI's.
    in.fingerMove(3, at({0, 0}));
    frame();
    EXPECT_TRUE(e.ui().fingerOnControl(0));
    EXPECT_FALSE(e.ui().fingerOnControl(3));
    in.fingerUp(0);
    frame();
    EXPECT_FALSE(e.ui().fingerOnControl(0));
    // Lifting one finger must not release another that is still held.
    EXPECT_TRUE(e.ui().fingerOnControl(1));
    // The same finger down again on nothing is nobody's.
    in.fingerDown(0, at({0, 150}));
    frame();
    EXPECT_FALSE(e.ui().fingerOnControl(0));
}

TEST_F(UiTest, EmptyMethodOnlySetsBtnName) {
    GameObject* b = makeButton(e, root, {.name = "7", .size = {100, 50}});
    // The click counts as taken and the name is set even though there is no method to call.
    EXPECT_TRUE(e.ui().click(*b->getComponent<Button>()));
    EXPECT_EQ(Ui::BtnName, "7");
    EXPECT_TRUE(probe->names.empty());
}

TEST_F(UiTest, TopmostHitBoxTakesThePoint) {
    GameObject* back = button("back", {0, 0});
    GameObject* child = button("child", {20, 0}, back);  // children above their parent
    // The point 10 right of centre lies in both boxes, since back spans -50 to 50 and child spans
    // -30 to 70. The result is therefore decided by order, not by position.
    EXPECT_EQ(e.ui().buttonAt(at({10, 0})), child->getComponent<Button>());

    GameObject* early = button("early", {0, 100});
    GameObject* late = button("late", {20, 100});  // later siblings above earlier ones
    EXPECT_EQ(e.ui().buttonAt(at({10, 100})), late->getComponent<Button>());
    // Raising the depth reverses the previous result without touching the sibling order.
    early->getComponent<Widget>()->depth = 1;  // depth before order
    EXPECT_EQ(e.ui().buttonAt(at({10, 100})), early->getComponent<Button>());

    // A button whose hit box is off lets the point through to the one below.
    early->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(e.ui().buttonAt(at({10, 100})), late->getComponent<Button>());

    // A panel's backdrop with a hit box shields the buttons it covers.
    GameObject* panel =
        makeSprite(e, nullptr, {.name = "panel", .size = {300, 300}, .sprite = "bg"});
    // The panel spans 150 each way from the centre, so it covers the point (10, 100). It was
    // created after the root and lies above it. Having a hit box but no Button, it stops the point
    // and the answer is null, not the button beneath.
    makeHitBox(panel);
    EXPECT_EQ(e.ui().buttonAt(at({10, 100})), nullptr);
    tap(at({10, 100}), at({10, 100}));
    EXPECT_TRUE(probe->names.empty());
    panel->setActive(false);
    EXPECT_EQ(e.ui().buttonAt(at({10, 100})), late->getComponent<Button>());

    // A modal dialog shields the whole screen below it; its own buttons still take taps.
    GameObject* dialog = makeSprite(
        e, nullptr, {.name = "dialog", .offset = {0, -150}, .size = {200, 60}, .sprite = "bg"});
    makeHitBox(dialog);
    // The dialog reaches only from -180 to -120 vertically, far from the point (10, 100). It is
    // the modal flag, not its rectangle, that blocks the button there.
    dialog->getComponent<Widget>()->modal = true;
    GameObject* ok = button("ok", {0, 0}, dialog);
    EXPECT_EQ(e.ui().buttonAt(at({10, 100})), nullptr);
    EXPECT_EQ(e.ui().buttonAt(at({0, -150})), ok->getComponent<Button>());
    tap(at({10, 100}), at({10, 100}));
    EXPECT_TRUE(probe->names.empty());
    dialog->setActive(false);
    EXPECT_EQ(e.ui().buttonAt(at({10, 100})), late->getComponent<Button>());
}

TEST_F(UiTest, TappableButtonsAreTheOnesAFingerCanReach) {
    // Keeps the order in which tappableButtons returns them, so the lists below check the order as
    // well as the contents.
    auto names = [&] {
        std::vector<std::string> out;
        for (Button* b : e.ui().tappableButtons()) out.push_back(b->gameObject().name());
        return out;
    };
    button("play", {0, 0});
    button("shop", {0, 100});
    GameObject* off = button("off", {0, 0});
    // It shares its place with "play" but has no active hit box, so it is neither listed nor hides
    // the button under it.
    off->getComponent<BoxCollider>()->setEnabled(false);
    // Its centre is at x = 900, so it spans 850 to 950 on a screen that ends at 800.
    button("gone", {500, 0});                      // past the right edge of the screen
    // Its centre is at x = -20, so it spans -70 to 30. The strip from 0 to 30 can still be
    // touched, and that is enough to be listed.
    GameObject* edge = button("edge", {-420, 0});  // only its right part is on the screen
    EXPECT_EQ(names(), (std::vector<std::string>{"play", "shop", "edge"}));

    // A panel's backdrop over "play" leaves the buttons on the panel and those it misses.
    GameObject* panel =
        makeSprite(e, nullptr, {.name = "panel", .size = {200, 100}, .sprite = "bg"});
    // The panel covers x 300 to 500 and y 190 to 290, which hides all of "play" (350 to 450 by 215
    // to 265). "shop" starts at y = 315 and stays reachable.
    makeHitBox(panel);
    button("close", {60, 0}, panel);
    EXPECT_EQ(names(), (std::vector<std::string>{"shop", "edge", "close"}));
    panel->setActive(false);
    // Both are switched off so that the last list differs by the scroll view's buttons alone.
    edge->setActive(false);

    // A scroll view shows only the buttons inside it.
    GameObject* view =
        makeWidget(e, root, {.name = "Scroll View", .offset = {0, -150}, .size = {200, 100}});
    // The view reaches 100 to either side of its centre. Button "2" spans 250 to 350 from that
    // centre, so it is entirely clipped even though it lies on the screen.
    view->addComponent<ScrollView>();
    button("1", {0, 0}, view);
    button("2", {300, 0}, view);
    EXPECT_EQ(names(), (std::vector<std::string>{"play", "shop", "1"}));
}

TEST_F(UiTest, ScrollViewMovesItsContentAndClipsHits) {
    GameObject* view = makeWidget(e, root, {.name = "Scroll View", .size = {200, 100}});
    auto* scroll = view->addComponent<ScrollView>();
    GameObject* b = button("2", {150, 0}, view);  // right of the view: clipped
    EXPECT_EQ(e.ui().buttonAt(at({150, 0})), nullptr);
    scroll->scrollOffset = {150, 0};
    // A positive scrollOffset.x moves the content left. The button's centre goes from 550 to 400,
    // so its left edge is 350 and it now lies inside the view, where the next check can hit it.
    expectRect(b->getComponent<Widget>()->screenRect(), {350, 215, 100, 50});
    EXPECT_EQ(e.ui().buttonAt(at({0, 0})), b->getComponent<Button>());
}

TEST_F(UiTest, SliderFollowsTheFingerAlongItsWidth) {
    // 200 px wide, from x = 300 to 500.
    GameObject* s = makeSlider(e, root,
                               {.name = "music_slider",
                                .size = {200, 30},
                                .value = 1.f,
                                .target = root,
                                .method = "OnSlide"});
    Slider* slider = s->getComponent<Slider>();
    e.input().fingerDown(0, {350, 240});
    frame();
    EXPECT_NEAR(slider->value, 0.25f, 1e-5f);
    EXPECT_EQ(probe->slides, 1);
    e.input().fingerMove(0, {450, 300});  // off the bar vertically: still dragging
    frame();
    EXPECT_NEAR(slider->value, 0.75f, 1e-5f);
    e.input().fingerMove(0, {900, 240});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 1.f);
    // One call for each of the three frames in which the value changed.
    EXPECT_EQ(probe->slides, 3);
    e.input().fingerUp(0);
    frame();
    e.input().fingerDown(1, {100, 100});  // went down elsewhere: leaves it alone
    frame();
    // x = 320 on the bar would give 0.1, so a value still at 1 shows that the finger did not take
    // hold of the slider.
    e.input().fingerMove(1, {320, 240});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 1.f);
    EXPECT_TRUE(probe->names.empty());
}

// The stick is the finger's distance from the pad's centre over the radius: (450 - 400) / 100 =
// 0.5. The knob's offset follows in virtual pixels, which here equal screen pixels.
TEST_F(UiTest, JoystickPadDrivesTheInputWhileItsFingerIsHeld) {
    // A 200 x 200 pad centred at (400, 240): radius 100.
    GameObject* pad = makeTouchJoystick(e, root, {.name = "Left Pad", .side = 200});
    GameObject* knob = pad->getComponent<TouchJoystick>()->knob.get();
    ASSERT_NE(knob, nullptr);
    Input& in = e.input();

    in.fingerDown(0, {450, 240});
    frame();
    EXPECT_NEAR(in.joystick().x, 0.5f, 1e-5f);
    EXPECT_NEAR(in.joystick().y, 0.f, 1e-5f);
    EXPECT_NEAR(knob->getComponent<Widget>()->offset.x, 50.f, 1e-3f);

    // The finger is 300 above the centre, three times the radius, so the length is cut to 1 while
    // the direction is kept.
    in.fingerMove(0, {400, 540});  // far beyond the rim: held at the rim
    frame();
    EXPECT_NEAR(in.joystick().x, 0.f, 1e-5f);
    EXPECT_NEAR(in.joystick().y, 1.f, 1e-5f);

    in.fingerUp(0);
    frame();
    EXPECT_EQ(in.joystick(), Vec2(0.f));
    EXPECT_NEAR(knob->getComponent<Widget>()->offset.y, 0.f, 1e-5f);

    // A finger that went down elsewhere and slides onto the pad does not drive it.
    in.fingerDown(1, {50, 50});
    frame();
    in.fingerMove(1, {450, 240});
    frame();
    EXPECT_EQ(in.joystick(), Vec2(0.f));
    in.fingerUp(1);
    // Lets the UI see this lift before the next finger goes down on the pad.
    frame();

    // Hiding the pad while it is held lets go of the joystick.
    in.fingerDown(2, {400, 300});
    frame();
    EXPECT_GT(in.joystick().y, 0.5f);
    pad->setActive(false);
    // No frame is stepped in between: hiding the pad has to reset the joystick at once, or the
    // input would stay pushed with no pad left to release it.
    EXPECT_EQ(in.joystick(), Vec2(0.f));
}

// A text field over a label: the field's box takes the taps, the label shows the text.
struct Field {
    GameObject* box;
    TextField* field;
    Label* label;
};
// The label is a child without a hit box, so a tap on the text lands on the box that carries the
// TextField. The label is built with the placeholder's text, so it already looks like an empty
// field before any edit.
Field makeField(Engine& e, GameObject* parent, Vec2 offset) {
    GameObject* box = makeWidget(e, parent, {.name = "field", .offset = offset, .size = {300, 60}});
    makeHitBox(box);
    GameObject* text = makeLabel(
        e, box, {.name = "Label", .size = {280, 50}, .text = "Write here", .fontSize = 20.f});
    auto* f = box->addComponent<TextField>();
    f->label = text;
    f->placeholder = "Write here";
    return {box, f, text->getComponent<Label>()};
}

TEST_F(UiTest, TextFieldTakesTypingWhileFocusedByATap) {
    const Field f = makeField(e, root, {0, 100});
    button("send_btn", {0, -100});
    // Text typed without a focus is dropped, not saved up: the later check reads "Hard!" with
    // nothing in front.
    e.input().typeText("lost");  // nothing has the focus yet
    frame();
    EXPECT_EQ(f.label->text, "Write here");
    EXPECT_EQ(f.field->text(), "");

    tap(at({0, 100}), at({0, 100}));
    EXPECT_TRUE(f.field->focused());
    e.input().typeText("Hard ");
    // Typing and erasing within one frame are applied in the order given. "Hard " loses its space
    // and then gains the exclamation mark.
    e.input().eraseText(1);
    e.input().typeText("!");
    frame();
    EXPECT_EQ(f.label->text, "Hard!");
    EXPECT_EQ(f.field->text(), "Hard!");

    // A tap elsewhere, on a button too, takes the focus away.
    tap(at({0, -100}), at({0, -100}));
    EXPECT_FALSE(f.field->focused());
    // The tap that takes the focus away is not swallowed; the button under it is clicked as well.
    EXPECT_EQ(probe->names, std::vector<std::string>{"send_btn"});
    e.input().typeText("x");
    frame();
    EXPECT_EQ(f.label->text, "Hard!");

    // Focused again, then hidden: a hidden field takes nothing.
    tap(at({0, 100}), at({0, 100}));
    // The field is hidden while it has the focus. After the next frame no field is focused, and
    // the typed letter must not turn up when the box is shown again.
    f.box->setActive(false);
    e.input().typeText("x");
    frame();
    EXPECT_EQ(e.ui().focusedField(), nullptr);
    f.box->setActive(true);
    EXPECT_EQ(f.label->text, "Hard!");
}

// The edits go straight to the TextField, without focus or input, and the result is read from the
// label. An empty field is thus seen as its placeholder.
TEST_F(UiTest, TextFieldKeepsWholeCharactersAndShowsThePlaceholderWhenEmpty) {
    struct Case {
        const char* what;
        std::function<void(TextField&)> edit;
        std::string label;
    };
    // Text is handled as UTF-8 characters, not bytes. In "x\xFFy\xC3z" the byte FF cannot occur in
    // UTF-8 and C3 lacks its second byte, so both go, but the z after C3 is kept.
    const Case cases[] = {
        {"two-byte characters erase whole",
         [](TextField& t) {
             // Five bytes but four characters; one erase must take both bytes of the last one, or
             // half a character would remain.
             t.insert("caf\xC3\xA9");
             t.eraseBack();
         },
         "caf"},
        {"a four-byte character", [](TextField& t) { t.insert("ok \xF0\x9F\x91\x8D"); },
         "ok \xF0\x9F\x91\x8D"},
        {"line breaks, tabs and delete are not text",
         [](TextField& t) { t.insert("a\r\nb\tc\x7F"); }, "abc"},
        {"bytes that are not UTF-8 are dropped", [](TextField& t) { t.insert("x\xFFy\xC3z"); },
         "xyz"},
        {"no more than maxLength characters",
         [](TextField& t) {
             t.maxLength = 4;
             t.insert("\xC3\xA9\xC3\xA9\xC3\xA9");
             // The limit counts characters: three two-byte letters are already in, so one place of
             // four is left. The "a" fits and the rest of the insert is cut off.
             t.insert("abc");
         },
         "\xC3\xA9\xC3\xA9\xC3\xA9"
         "a"},
        {"erasing all shows the placeholder",
         [](TextField& t) {
             t.insert("ab");
             t.eraseBack();
             t.eraseBack();
             // The third erase finds the text already empty and must do nothing.
             t.eraseBack();
         },
         "Write here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Field f = makeField(e, root, {0, 0});
        c.edit(*f.field);
        EXPECT_EQ(f.label->text, c.label);
        // Each case builds its field at the same place, so the old one is removed before the next
        // is made.
        e.destroy(f.box);
        frame();
    }
}

TEST(LabelTypewriter, TypesWholeCharactersAtItsRate) {
    Engine e;
    GameObject* o = makeLabel(e, nullptr, {.name = "hint", .size = {300, 40}});
    auto* l = o->getComponent<Label>();
    l->typewriterRate = 10.f;
    // setText starts the effect over, so nothing is visible until time passes.
    l->setText("h\xC3\xA9llo");  // "héllo": the é is two bytes
    EXPECT_EQ(l->visibleText(), "");
    // At 10 characters a second, 13 frames give 2.17, which is rounded down to 2. Those two
    // characters take three bytes, so cutting by bytes would split the second one.
    for (int i = 0; i < 13; ++i) e.step(kFrame);  // 0.216 s: two characters
    EXPECT_EQ(l->visibleText(), "h\xC3\xA9");
    // Another second is worth ten characters, more than the five in the text, so the effect must
    // stop at the end and report that it is done.
    for (int i = 0; i < 60; ++i) e.step(kFrame);
    EXPECT_EQ(l->visibleText(), l->text);
    EXPECT_TRUE(l->typewriterDone());
    l->setText("again");
    EXPECT_EQ(l->visibleText(), "");
    l->finishTypewriter();
    EXPECT_EQ(l->visibleText(), "again");
    l->restartTypewriter();
    EXPECT_EQ(l->visibleText(), "");
    // The effect was restarted just before and showed nothing; a rate of zero overrides that and
    // makes the whole text visible without a frame.
    l->typewriterRate = 0.f;  // effect off: all of it
    EXPECT_EQ(l->visibleText(), "again");
}

}  // namespace
}  // namespace qb
