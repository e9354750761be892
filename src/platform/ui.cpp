/*
 * Turns widget placement into pixel rectangles, finds what lies under a point, and feeds a frame's
 * touches and typing to pads, buttons, sliders and text fields. Rectangles are not stored: each
 * query walks up the parents again, so moves and scrolling count at once. Hit tests read the draw
 * order backwards, which makes the thing drawn last the first to be hit. Ui::processInput ties it
 * together: pads claim their fingers first, then one finger may work a button or slider, and
 * typing comes last.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"

namespace qb {

// ---- layout

namespace {

// The area a widget's children are placed in, and how many pixels one of their virtual pixels is.
struct Frame {
    Rect rect;
    Vec2 scale;
};

Frame frameOf(const Widget& w);

Frame screenFrame(Engine& engine) {
    const Input& in = engine.input();
    return {safeScreenRect(in), Vec2(uiScale(in))};
}

Rect wholeScreen(Engine& engine) {
    const Input& in = engine.input();
    return {0.f, 0.f, static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
}

// Ancestors without a Widget are stepped over, so their own position and scale play no part in the
// layout.
const Widget* parentWidget(const GameObject& obj) {
    for (Transform* t = obj.transform().parent(); t; t = t->parent())
        if (const Widget* w = t->gameObject().getComponent<Widget>()) return w;
    return nullptr;
}

// The frame the widget is placed in: its parent widget's rectangle, moved by a scroll view's
// offset, or the screen's safe area for a top widget and for what lies on a cover.
Frame parentFrame(const Widget& w) {
    const Widget* parent = parentWidget(w.gameObject());
    if (!parent || parent->fillsWindow) return screenFrame(w.engine());
    Frame f = frameOf(*parent);
    if (const auto* scroll = parent->gameObject().getComponent<ScrollView>()) {
        // Only this copy of the frame moves: the children shift, while the view's own rectangle,
        // which clips them, stays put.
        f.rect.x -= scroll->scrollOffset.x * f.scale.x;
        f.rect.y -= scroll->scrollOffset.y * f.scale.y;
    }
    return f;
}

// Calls parentFrame, which calls back here for the parent, until a top widget or a cover's child
// ends the climb. On a 1600 x 960 screen without insets the scale is 2, so a top widget with the
// default 100 x 40 size, centred anchor and pivot, and no offset is 200 x 80 pixels with its
// corner at (700, 440).
Frame frameOf(const Widget& w) {
    const Frame parent = parentFrame(w);
    const Vec3 local = w.transform().localScale();
    const Vec2 scale = parent.scale * Vec2(std::abs(local.x), std::abs(local.y));
    const Vec2 px = w.size * scale;
    // The offset takes the parent's scale, not the element's own, so scaling an element resizes it
    // about its pivot without moving that pivot.
    const Vec2 at = Vec2(parent.rect.x, parent.rect.y) +
                    w.anchor * Vec2(parent.rect.w, parent.rect.h) + w.offset * parent.scale;
    return {{at.x - w.pivot.x * px.x, at.y - w.pivot.y * px.y, px.x, px.y}, scale};
}

// Rectangles that do not overlap give a zero width or height, never a negative one.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

GameObject& targetOf(const Ref<GameObject>& target, Component& own) {
    return target ? *target.get() : own.gameObject();
}

}  // namespace

Rect safeScreenRect(const Input& in) {
    const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
    const SafeAreaInsets& a = in.safeArea();
    // Oversized insets still leave a pixel: with a width of 100 and a left inset of 150, left
    // becomes 99 and the width 1. This keeps uiScale above zero, which matters because the knob's
    // offset is divided by a frame scale.
    const float left = std::min(a.left, w - 1.f), bottom = std::min(a.bottom, h - 1.f);
    return {left, bottom, std::max(1.f, w - left - a.right), std::max(1.f, h - bottom - a.top)};
}

float uiScale(const Input& in) {
    const Rect safe = safeScreenRect(in);
    // The tighter direction decides. A 1024 x 768 safe area gives min(1.6, 1.28) = 1.28, which
    // makes it 800 x 600 virtual pixels.
    return std::min(safe.h / kVirtualHeight, safe.w / kVirtualWidth);
}

Rect Widget::screenRect() const {
    return fillsWindow ? wholeScreen(engine()) : frameOf(*this).rect;
}

Vec2 Widget::pixelScale() const {
    return frameOf(*this).scale;
}

Rect Widget::clipRect() const {
    Rect clip = wholeScreen(engine());
    // The walk starts at the parent, so a scroll view does not clip itself, and nested views each
    // cut the rectangle further.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (!o.getComponent<ScrollView>()) continue;
        if (const Widget* w = o.getComponent<Widget>()) clip = intersect(clip, w->screenRect());
    }
    return clip;
}

// ---- Label

namespace {
bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characterCount(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !isUtf8Continuation(c); }));
}
}  // namespace

void Label::setText(std::string t) {
    text = std::move(t);
    typed_ = 0.f;
}

void Label::finishTypewriter() {
    // Counted in characters, as typed_ is; a byte count would be too high for text outside ASCII.
    typed_ = static_cast<float>(characterCount(text));
}

bool Label::typewriterDone() const {
    return typewriterRate <= 0.f || typed_ >= static_cast<float>(characterCount(text));
}

std::string Label::visibleText() const {
    if (typewriterDone()) return text;
    // The fraction is dropped: with typed_ at 2.7, "né!" shows two characters, which is three
    // bytes, so end stops at 3.
    std::size_t shown = static_cast<std::size_t>(typed_);
    std::size_t end = 0;
    // Walk `shown` whole characters.
    while (end < text.size() && shown > 0) {
        ++end;
        while (end < text.size() && isUtf8Continuation(text[end])) ++end;
        --shown;
    }
    return text.substr(0, end);
}

void Label::tick(float, float unscaledDt) {
    if (!typewriterDone()) typed_ += unscaledDt * typewriterRate;
}

// ---- Button

bool Button::reacts() const {
    // Asked again at each step of a press, since the button may be switched off between the
    // finger's going down and coming up.
    if (!enabled() || !gameObject().activeInHierarchy()) return false;
    const auto* box = gameObject().getComponent<BoxCollider>();
    return box && box->enabled();
}

// ---- TextField

namespace {

// The length of the well-formed UTF-8 character at s[i], or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80           ? 1
                          : (b >> 5) == 0x6  ? 2
                          : (b >> 4) == 0xE  ? 3
                          : (b >> 3) == 0x1E ? 4
                                             : 0;
    // A lead byte whose character would run past the end of the string is refused before its other
    // bytes are read.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

Label* TextField::target() const {
    const GameObject* holder = label ? label.get() : &gameObject();
    return holder->getComponent<Label>();
}

// The label is the only store of the typed text. Each edit takes a copy from here, changes it and
// writes it back through show, which puts the placeholder in when nothing is left.
std::string TextField::text() const {
    const Label* l = target();
    return !l || l->text == placeholder ? std::string() : l->text;
}

void TextField::show(const std::string& typed) {
    if (Label* l = target()) l->text = typed.empty() ? placeholder : typed;
}

void TextField::insert(const std::string& utf8) {
    std::string typed = text();
    std::size_t count = characterCount(typed);
    // The limit counts characters, and dropped ones do not use it up: with maxLength 5 and "abcd"
    // typed, inserting a newline and "xy" adds only the x.
    for (std::size_t i = 0; i < utf8.size() && count < maxLength;) {
        const std::size_t n = utf8Length(utf8, i);
        if (n == 0) {
            // Steps a single byte, so a good character right after a bad byte is still found.
            ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (n > 1 || (b >= 0x20 && b != 0x7F)) {
            typed.append(utf8, i, n);
            ++count;
        }
        i += n;
    }
    show(typed);
}

void TextField::eraseBack() {
    std::string typed = text();
    if (typed.empty()) return;
    // Backs up to the character's lead byte: for "aé", three bytes long, end goes from 2 to 1 and
    // the erase leaves "a".
    std::size_t end = typed.size() - 1;
    while (end > 0 && isUtf8Continuation(typed[end])) --end;
    typed.erase(end);
    show(typed);
}

bool TextField::focused() const {
    return enabled() && gameObject().activeInHierarchy() && engine().ui().focusedField() == this;
}

// ---- TouchJoystick

void TouchJoystick::handleEnable() {
    engine().ui().pads_.emplace_back(this);
}

void TouchJoystick::handleDisable(bool) {
    std::erase_if(engine().ui().pads_,
                  [this](const Ref<TouchJoystick>& p) { return p.get() == this; });
    // A pad that holds no finger leaves the input alone, so switching it off does not zero a
    // deflection that another pad has set.
    if (finger_ < 0) return;
    finger_ = -1;
    engine().input().setPadJoystick(Vec2(0.f));
}

void TouchJoystick::process(Input& input, std::vector<int>& taken) {
    const Widget* pad = gameObject().getComponent<Widget>();
    if (!pad) return;
    const Rect r = pad->screenRect();
    const Vec2 centre = r.centre();
    const float radius = std::max(1.f, std::min(r.w, r.h) * 0.5f);
    input.setPadCentre(centre);

    const Touch* held = nullptr;
    for (const Touch& t : input.touches()) {
        if (t.fingerId == Input::kJoystickFinger) continue;
        // A pad that already follows a finger looks for that finger alone, wherever it has moved.
        // A free pad takes only a finger that has just gone down inside it and that no earlier pad
        // took this frame.
        if (finger_ >= 0 ? t.fingerId == finger_
                         : t.phase == TouchPhase::Began && r.contains(t.position) &&
                               std::find(taken.begin(), taken.end(), t.fingerId) == taken.end()) {
            held = &t;
            break;
        }
    }
    if (held && held->phase != TouchPhase::Ended && held->phase != TouchPhase::Canceled) {
        finger_ = held->fingerId;
        taken.push_back(finger_);
        Vec2 d = (held->position - centre) / radius;
        const float len = glm::length(d);
        // Only deflections beyond the circle are shortened; with a radius of 100, a finger 150
        // pixels to the right gives (1, 0), while one 50 pixels away keeps (0.5, 0).
        if (len > 1.f) d /= len;
        input.setPadJoystick(d);
    } else if (finger_ >= 0) {
        if (held) taken.push_back(finger_);  // its last frame: not a tap for the buttons either
        finger_ = -1;
        input.setPadJoystick(Vec2(0.f));
    }

    if (GameObject* k = knob.get()) {
        if (auto* kw = k->getComponent<Widget>()) {
            // The knob's offset is in the virtual pixels of the frame it is placed in.
            const Vec2 frameScale = parentFrame(*kw).scale;
            // Divided by the frame's scale because frameOf multiplies the offset by it again: a
            // full deflection at a radius of 100 pixels and a scale of 2 is an offset of 50.
            kw->offset = input.joystick() * radius / frameScale;
        }
    }
}

// ---- Ui

std::vector<GameObject*> Ui::drawOrder() const {
    std::vector<GameObject*> out;
    auto depthOf = [](const GameObject* o) {
        const Widget* w = o->getComponent<Widget>();
        return w ? w->depth : 0;
    };
    // Goes depth first, each object before its children, so depth sorts siblings only and cannot
    // lift a child out of its parent's branch. The sort must be stable to keep child order among
    // equal depths. An object without a Widget sorts as depth 0 and is not listed, but its
    // children are still visited. The lambda is passed to itself so that it can recurse.
    auto visit = [&](auto& self, std::vector<GameObject*> level) -> void {
        std::stable_sort(level.begin(), level.end(),
                         [&](GameObject* a, GameObject* b) { return depthOf(a) < depthOf(b); });
        for (GameObject* o : level) {
            if (!o->activeInHierarchy()) continue;
            if (o->getComponent<Widget>()) out.push_back(o);
            std::vector<GameObject*> children;
            const Transform& t = o->transform();
            for (int i = 0; i < t.childCount(); ++i) children.push_back(&t.child(i)->gameObject());
            self(self, std::move(children));
        }
    };
    visit(visit, engine_.roots());
    return out;
}

GameObject* Ui::hitAt(Vec2 p) const {
    return hitIn(drawOrder(), p);
}

// The order must come from drawOrder: the Widget is used without a null check, and only objects
// that have one are listed there.
GameObject* Ui::hitIn(const std::vector<GameObject*>& order, Vec2 p) {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        const auto* box = o->getComponent<BoxCollider>();
        if (!box || !box->enabled()) continue;
        const Widget* w = o->getComponent<Widget>();
        if (w->modal || (w->screenRect().contains(p) && w->clipRect().contains(p))) return o;
    }
    return nullptr;
}

Button* Ui::buttonAt(Vec2 p) const {
    GameObject* o = hitAt(p);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    // Only the topmost hit is considered; there is no second look for a button beneath it.
    return b && b->reacts() ? b : nullptr;
}

std::vector<Button*> Ui::tappableButtons() const {
    std::vector<Button*> out;
    // Built once and shared by the hit tests below, which would otherwise walk the object tree
    // again for each button.
    const std::vector<GameObject*> order = drawOrder();
    for (GameObject* o : order) {
        Button* b = o->getComponent<Button>();
        if (!b || !b->reacts()) continue;
        const Widget* w = o->getComponent<Widget>();
        const Rect seen = intersect(w->screenRect(), w->clipRect());
        if (seen.w > 0 && seen.h > 0 && hitIn(order, seen.centre()) == o) out.push_back(b);
    }
    return out;
}

bool Ui::click(Button& button) {
    if (!button.reacts()) return false;
    BtnName = button.gameObject().name();
    if (!button.method.empty()) targetOf(button.target, button).sendMessage(button.method);
    return true;
}

// A path names one object, which must react itself. A plain name may be shared, so objects of that
// name that do not react are passed over until one does. The click waits until the walk over the
// objects has ended.
bool Ui::clickByName(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        GameObject* o = engine_.find(name);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && click(*b);
    }
    Button* found = nullptr;
    engine_.forEachActive([&](GameObject& o) {
        if (found || o.name() != name) return;
        if (auto* b = o.getComponent<Button>(); b && b->reacts()) found = b;
    });
    return found && click(*found);
}

TextField* Ui::focusedField() const {
    TextField* f = focused_.get();
    // The focus is hidden rather than cleared here: a field that is switched off and on again has
    // it back, unless it went elsewhere meanwhile.
    return f && f->enabled() && f->gameObject().activeInHierarchy() ? f : nullptr;
}

bool Ui::focusByName(const std::string& name) {
    GameObject* o = engine_.find(name);
    TextField* f = o ? o->getComponent<TextField>() : nullptr;
    if (!f || !f->enabled()) return false;
    focused_ = f;
    return true;
}

void Ui::release() {
    if (Button* b = pressed_.get()) b->pressed_ = false;
    pressed_ = nullptr;
    pressedFinger_ = -1;
    dragging_ = nullptr;
    draggingFinger_ = -1;
}

namespace {
void drag(Slider& s, Vec2 p) {
    const auto* w = s.gameObject().getComponent<Widget>();
    if (!w) return;
    const Rect r = w->screenRect();
    // A rectangle from x = 100 with width 200 and a finger at 150 gives 0.25. Without a width the
    // value stays as it is, which avoids a division by zero.
    const float v = r.w > 0 ? std::clamp((p.x - r.x) / r.w, 0.f, 1.f) : s.value;
    // A finger that goes on past either end sends no further messages, since the clamped value no
    // longer changes.
    if (v == s.value) return;
    s.value = v;
    if (!s.method.empty()) targetOf(s.target, s).sendMessage(s.method);
}
}  // namespace

bool Ui::fingerOnControl(int fingerId) const {
    return std::find(controlFingers_.begin(), controlFingers_.end(), fingerId) !=
           controlFingers_.end();
}

void Ui::noteControlFingers(const Input& in, const std::vector<int>& padFingers) {
    // Fingers that are up or gone leave the list first, so an id that is used again later is
    // judged afresh.
    std::erase_if(controlFingers_, [&](int id) {
        return std::none_of(in.touches().begin(), in.touches().end(), [&](const Touch& t) {
            return t.fingerId == id && t.phase != TouchPhase::Ended &&
                   t.phase != TouchPhase::Canceled;
        });
    });
    std::vector<GameObject*> order;
    for (const Touch& t : in.touches()) {
        if (t.phase != TouchPhase::Began || fingerOnControl(t.fingerId)) continue;
        const bool onPad =
            std::find(padFingers.begin(), padFingers.end(), t.fingerId) != padFingers.end();
        // Built at the first new finger, so frames in which none goes down skip the walk over the
        // objects.
        if (order.empty()) order = drawOrder();
        // A button counts while it is switched off too: it is drawn, so the finger meant it.
        const bool onButton = std::any_of(order.begin(), order.end(), [&](GameObject* o) {
            const Widget* w = o->getComponent<Button>() ? o->getComponent<Widget>() : nullptr;
            return w && w->screenRect().contains(t.position) && w->clipRect().contains(t.position);
        });
        if (onPad || onButton || hitIn(order, t.position)) controlFingers_.push_back(t.fingerId);
    }
}

void Ui::processInput() {
    Input& in = engine_.input();
    std::vector<int> taken;
    std::erase_if(pads_, [](const Ref<TouchJoystick>& p) { return !p; });
    const std::vector<Ref<TouchJoystick>> pads = pads_;  // a pad's move may switch pads off
    for (const Ref<TouchJoystick>& p : pads)
        if (TouchJoystick* pad = p.get()) pad->process(in, taken);
    // Comes before any click or drag is delivered, so new fingers are judged by the controls as
    // they stood before a called method could change them.
    noteControlFingers(in, taken);

    // Keeps its value for the whole frame, even after release(), so another finger that goes down
    // in the frame of a lift is not picked up in it. It is -1 when no finger is at work.
    const int busy = pressedFinger_ >= 0 ? pressedFinger_ : draggingFinger_;
    bool busyFingerSeen = false;
    for (const Touch& t : in.touches()) {
        if (t.fingerId == Input::kJoystickFinger ||
            std::find(taken.begin(), taken.end(), t.fingerId) != taken.end())
            continue;
        const bool over = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        if (t.fingerId == busy) {
            busyFingerSeen = true;
            if (Button* b = pressed_.get()) {
                const bool onIt = buttonAt(t.position) == b;
                if (over) {
                    b->pressed_ = onIt;
                } else {
                    // The press is cleared before the click goes out, so the called method finds
                    // the button no longer held. A cancelled touch gets the release but no click.
                    release();
                    if (onIt && t.phase == TouchPhase::Ended) click(*b);
                }
            } else if (Slider* s = dragging_.get()) {
                if (t.phase == TouchPhase::Moved) drag(*s, t.position);
                if (!over) release();
            } else {
                release();  // what it held is gone
            }
            continue;
        }
        if (busy >= 0 || t.phase != TouchPhase::Began) continue;
        GameObject* hit = hitAt(t.position);
        TextField* field = hit ? hit->getComponent<TextField>() : nullptr;
        // The focus follows each new finger looked at here, before it is known whether a button or
        // slider takes it.
        focused_ = field && field->enabled() ? field : nullptr;
        // A finger that hits nothing does not use up the turn; the next one in the list may still
        // press something.
        if (!hit) continue;
        if (Button* b = hit->getComponent<Button>(); b && b->reacts()) {
            pressed_ = b;
            pressedFinger_ = t.fingerId;
            b->pressed_ = true;
        } else if (Slider* s = hit->getComponent<Slider>(); s && s->enabled()) {
            dragging_ = s;
            draggingFinger_ = t.fingerId;
            drag(*s, t.position);
        }
        break;  // one finger at a time
    }
    // The finger vanished without an end phase: let go without a click, or the control would stay
    // held and shut out later fingers.
    if (busy >= 0 && !busyFingerSeen) release();
    // Asked after the touches, so a field tapped in this frame already gets this frame's typing.
    if (TextField* f = focusedField())
        for (const TextEdit& edit : in.textEdits()) {
            // Erasing goes before inserting within one edit: with "cat" in the field, erase 1 and
            // typed "r" give "car".
            for (int i = 0; i < edit.erase; ++i) f->eraseBack();
            f->insert(edit.typed);
        }
}

}  // namespace qb
