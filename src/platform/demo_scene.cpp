/*
 * Builds a small walled room in code and makes it loadable by name. A load runs the builder inside
 * the engine's build scope, so no component here awakes until the builder has returned. After that
 * the walker turns joystick or finger input into movement each frame, while a button press reaches
 * the panel by method name and updates a label.
 */
#include "platform/demo_scene.h"

#include <string>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui_build.h"

namespace qb {

namespace {

// Walks toward the point under a single finger, or along the joystick.
class DemoWalker : public Behaviour {
  public:
    float speed = 3.f;

    // The joystick wins over the finger. A finger steers only when it is the sole touch and not on
    // a button, so pressing the demo button does not also move the player. Movement uses scaled
    // time, so a time scale of 0 stops it.
    void update() override {
        Input& in = engine().input();
        const float dt = engine().clock().deltaTime;
        Vec3 dir(0.f);
        if (in.joystick() != Vec2(0.f)) {
            dir = Vec3(in.joystick().x, 0.f, in.joystick().y);
        } else if (in.touchCount() == 1 && in.mouseButton() &&
                   !engine().ui().buttonAt(in.mousePosition())) {
            if (Camera* cam = Camera::main(engine())) {
                // Depth 0 gives a point at the camera's own height, 20 here. Clearing d.y below
                // leaves only the offset along the floor.
                Vec3 target = cam->screenToWorldPoint(Vec3(in.mousePosition(), 0.f));
                Vec3 d = target - transform().position();
                d.y = 0.f;
                // The dead zone keeps a zero vector out of normalize and stops the walker from
                // jittering around the target: at speed 3 a 1/60 s step is 0.05, shorter than 0.1.
                if (glm::length(d) > 0.1f) dir = glm::normalize(d);
            }
        }
        if (dir != Vec3(0.f)) transform().translate(dir * speed * dt, Space::World);
    }
};

// Counts clicks of the demo button on the label beside it.
class DemoPanel : public Behaviour {
  public:
    // Set by the builder after the component is added, so awake must not read it. With no label
    // the clicks are still counted.
    Ref<GameObject> counter;

    void awake() override {
        // The name must match the button's method, and the button's target must be the object that
        // holds this panel.
        defineMethod("OnDemoClick", [this] {
            ++clicks_;
            logLine(Ui::BtnName.get() + " clicked");
            if (GameObject* c = counter.get())
                c->getComponent<Label>()->setText("clicks: " + std::to_string(clicks_));
        });
    }

  private:
    int clicks_ = 0;
};

// The size becomes the scale of a unit box on a root object, so it reads directly in world units.
GameObject* addWall(Engine& e, const std::string& name, Vec3 pos, Vec3 size) {
    GameObject* w = e.createObject(name);
    w->transform().setPosition(pos);
    w->transform().setLocalScale(size);
    w->addComponent<MeshRenderer>()->material.color = Color{0.45f, 0.47f, 0.55f, 1.f};
    w->addComponent<BoxCollider>();
    return w;
}

void buildDemo(Engine& e) {
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(Vec3(0.f, 20.f, 0.f));
    cam->transform().setEulerAngles(Vec3(90.f, 0.f, 0.f));
    // Half the view height: 12 units are visible, enough for the outer wall faces at z 5.75 and
    // -5.75.
    cam->addComponent<Camera>()->orthographicSize = 6.f;

    GameObject* floor = e.createObject("Floor");
    floor->transform().setLocalScale(Vec3(18.f, 1.f, 11.f));
    auto* fr = floor->addComponent<MeshRenderer>();
    fr->mesh = Mesh::Quad;
    fr->material.color = Color{0.22f, 0.24f, 0.28f, 1.f};

    addWall(e, "Wall_north", Vec3(0.f, 0.5f, 5.5f), Vec3(18.f, 1.f, 0.5f));
    addWall(e, "Wall_south", Vec3(0.f, 0.5f, -5.5f), Vec3(18.f, 1.f, 0.5f));
    addWall(e, "Wall_west", Vec3(-9.f, 0.5f, 0.f), Vec3(0.5f, 1.f, 11.f));
    addWall(e, "Wall_east", Vec3(9.f, 0.5f, 0.f), Vec3(0.5f, 1.f, 11.f));
    // Spans z from -2.5 to 2.5, which leaves a gap of 2.75 to the inner face of the north and
    // south walls for the player to pass.
    addWall(e, "Wall_middle", Vec3(2.f, 0.5f, 0.f), Vec3(0.5f, 1.f, 5.f));

    GameObject* walker = e.createObject("Player");
    walker->setTag("Player");
    walker->transform().setPosition(Vec3(-4.f, 0.5f, 0.f));
    walker->transform().setLocalScale(Vec3(0.8f));
    auto* wr = walker->addComponent<MeshRenderer>();
    wr->mesh = Mesh::Cylinder;
    wr->material.color = Color{0.9f, 0.75f, 0.2f, 1.f};
    walker->addComponent<Rigidbody>()->type = BodyType::Dynamic;
    walker->addComponent<CircleCollider>()->radius = 0.5f;
    walker->addComponent<DemoWalker>();

    GameObject* ui =
        makeWidget(e, nullptr, {.name = "Demo UI", .size = Vec2(kVirtualWidth, kVirtualHeight)});
    makeLabel(e, ui,
              {.name = "TitleLabel",
               .anchor = anchor::kTop,
               .offset = Vec2(0.f, -30.f),
               .size = Vec2(400.f, 40.f),
               .text = "Quobblet demo",
               .fontSize = 28.f});
    GameObject* counter = makeLabel(e, ui,
                                    {.name = "ClickLabel",
                                     .anchor = anchor::kBottomRight,
                                     .offset = Vec2(-110.f, 100.f),
                                     .size = Vec2(180.f, 30.f),
                                     .text = "clicks: 0",
                                     .fontSize = 20.f});
    // Sits on the root widget because the button below names that object as its target.
    auto* panel = ui->addComponent<DemoPanel>();
    panel->counter = counter;
    makeButton(e, ui,
               {.name = "demo_btn",
                .anchor = anchor::kBottomRight,
                .offset = Vec2(-110.f, 50.f),
                .size = Vec2(160.f, 50.f),
                .target = ui,
                .method = "OnDemoClick",
                .text = "Press"});
    makeTouchJoystick(e, ui,
                      {.name = "Left Pad",
                       .anchor = anchor::kBottomLeft,
                       .offset = Vec2(127.f, 117.f),
                       .side = 134.f});
}

}  // namespace

// Has to run before "demo" is loaded, as the load looks the builder up by this name.
void registerDemoScene(Engine& engine) {
    engine.registerScene("demo", buildDemo);
}

}  // namespace qb
