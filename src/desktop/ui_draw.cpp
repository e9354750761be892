/*
 * Draws the interface in engine screen pixels with the origin at the bottom left. draw walks the
 * widgets in the toolkit's order; for each, lookOf gathers the effects and tints of its parents,
 * and picture and label turn its parts into quads. Quads collect in verts_ until flush sends them
 * with one texture and tint and empties the list, so each part must be flushed before the next
 * begins. Depth testing is off, which makes the order of calls the stacking order. init must have
 * succeeded before draw.
 */
#include "desktop/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <optional>

#include "platform/components.h"
#include "platform/engine.h"

namespace qb {

namespace {

// Maps 0 to u_screen onto -1 to 1 without a flip: on a screen 800 wide, x = 400 lands at 0.
// a_local is the place within the whole widget from 0 to 1, kept apart from the texture
// coordinates because nine-slicing and mirroring bend those.
const char* kUiVs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_local;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The swapped atan arguments measure the angle from straight up, growing clockwise, so an amount
// of 0.25 keeps the top right quarter. Textures are premultiplied: rgb is multiplied by both the
// tint's colour and its alpha, which keeps the result premultiplied for the blend set in draw.
const char* kUiFs = R"(
in vec2 v_uv;
in vec2 v_local;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform int u_fill;  // 1 horizontal, 2 vertical, 3 radial (clockwise from the top)
uniform float u_amount;
layout(location = 0) out vec4 o_color;
void main() {
    if (u_fill == 1 && v_local.x > u_amount) discard;
    if (u_fill == 2 && v_local.y > u_amount) discard;
    if (u_fill == 3) {
        vec2 d = v_local - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > u_amount * 6.2831853) discard;
    }
    vec4 t = texture(u_tex, v_uv);
    o_color = vec4(t.rgb * u_color.rgb, t.a) * u_color.a;
}
)";

constexpr float kShadowAlpha = 0.35f;
constexpr float kTextShadowAlpha = 0.55f;
constexpr float kPressedScale = 0.95f;
constexpr float kPressedShade = 0.8f;
// Slider fill and handle colours, from the game's palette (the button blue).
constexpr Color kSliderFill{0.22f, 0.56f, 0.86f, 1.f};

glm::mat3 translate2(Vec2 t) {
    glm::mat3 m(1.f);
    // glm stores columns, so the third one holds the shift; it acts only on points given with a
    // third component of 1.
    m[2] = glm::vec3(t, 1.f);
    return m;
}

glm::mat3 aboutPoint(Vec2 p, float scale, float degrees) {
    const float a = -glm::radians(degrees);  // positive spin turns clockwise
    glm::mat3 rs(1.f);
    rs[0] = glm::vec3(std::cos(a) * scale, std::sin(a) * scale, 0.f);
    rs[1] = glm::vec3(-std::sin(a) * scale, std::cos(a) * scale, 0.f);
    // Read from right to left: p moves to the origin, is scaled and turned there, and moves back.
    // With scale 0.95 about x = 100, a point at 200 lands at 195.
    return translate2(p) * rs * translate2(-p);
}

Color times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

bool UiDraw::init() {
    program_ = gl::makeProgram("ui", kUiVs, kUiFs);
    if (!program_) return false;
    // Position, texture and local coordinates, two floats each, must match the shader's locations
    // and the six floats that quad writes per vertex.
    buffer_.create({{2, 2, 2}}, true);
    return true;
}

// Walks from the object up to the root. Each parent's matrix goes on the left, so the child's own
// effect applies first and the parent then carries the result along. Tints multiply on the way:
// alpha 0.5 on a panel and 0.5 on its child give 0.25. Objects without a Widget add nothing.
UiDraw::Look UiDraw::lookOf(const GameObject& obj) const {
    Look look;
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        const Widget* w = o.getComponent<Widget>();
        if (!w) continue;
        const Rect r = w->screenRect();
        const Animator* anim = o.getComponent<Animator>();
        float scale = anim ? anim->scale() : 1.f;
        const float spin = anim ? anim->spinDegrees() : 0.f;
        Color tint = w->color;
        if (anim) tint.a *= anim->alpha();
        // The pivot is a fraction of the rectangle: 0.5 in one that starts at 100 and is 200 wide
        // gives x = 200.
        const Vec2 pivot(r.x + w->pivot.x * r.w, r.y + w->pivot.y * r.h);
        glm::mat3 own =
            (scale != 1.f || spin != 0.f) ? aboutPoint(pivot, scale, spin) : glm::mat3(1.f);
        if (const Button* b = o.getComponent<Button>(); b && b->pressed()) {
            // A pressed button shrinks about its centre whatever its pivot is, before the
            // animator's effect. Because parents are walked too, its label and icon shrink and
            // darken with it.
            own = own * aboutPoint(r.centre(), kPressedScale, 0.f);
            tint.r *= kPressedShade;
            tint.g *= kPressedShade;
            tint.b *= kPressedShade;
        }
        look.transform = own * look.transform;
        look.tint = times(look.tint, tint);
    }
    return look;
}

void UiDraw::quad(const Rect& r, Vec4 uv, Vec4 local, const glm::mat3& m) {
    const Vec2 corner[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const Vec2 tex[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    const Vec2 loc[4] = {
        {local.x, local.y}, {local.z, local.y}, {local.z, local.w}, {local.x, local.w}};
    // Two triangles along the diagonal from corner 0 to 2, with no index buffer. Points are
    // transformed here, so the shader needs no matrix per widget.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const glm::vec3 p = m * glm::vec3(corner[i], 1.f);
        verts_.insert(verts_.end(), {p.x, p.y, tex[i].x, tex[i].y, loc[i].x, loc[i].y});
    }
}

void UiDraw::flush(GLuint texture, const Color& tint, int fill, float amount) {
    if (verts_.empty()) return;
    // An invisible batch is not drawn, but its quads are still cleared below; otherwise they would
    // turn up in the next batch with another texture.
    if (tint.a > 0.001f) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform4f(glGetUniformLocation(program_, "u_color"), tint.r, tint.g, tint.b, tint.a);
        glUniform1i(glGetUniformLocation(program_, "u_fill"), fill);
        glUniform1f(glGetUniformLocation(program_, "u_amount"), amount);
        buffer_.setVertices(verts_);
        buffer_.draw(static_cast<GLsizei>(verts_.size() / 6));
    }
    verts_.clear();
}

void UiDraw::picture(const std::string& name, const Rect& r, const Look& look, const Color& colour,
                     bool mirrorX, FillMethod fill, float amount, float pixelScale) {
    // An empty rectangle shows nothing, and the nine-slice code below divides by its sides.
    if (r.w <= 0.f || r.h <= 0.f) return;
    const Texture& tex = textures_.get(name);
    auto emit = [&](const glm::mat3& m) {
        if (tex.sliceBorder > 0.f) {
            // Corners keep their size while the middle stretches, capped at half of each side so
            // that they cannot overlap: 20 virtual pixels at scale 2 ask for 40, but a panel 60
            // wide gets 30.
            const float c = std::min({tex.sliceVirtual * pixelScale, r.w * 0.5f, r.h * 0.5f});
            // The border in texture coordinates: 16 pixels of a 64 pixel texture are 0.25.
            const float bu = tex.sliceBorder / static_cast<float>(tex.width);
            const float bv = tex.sliceBorder / static_cast<float>(tex.height);
            const float xs[4] = {r.x, r.x + c, r.x + r.w - c, r.x + r.w};
            const float ys[4] = {r.y, r.y + c, r.y + r.h - c, r.y + r.h};
            const float us[4] = {0.f, bu, 1.f - bu, 1.f};
            const float vs[4] = {0.f, bv, 1.f - bv, 1.f};
            // Local coordinates are measured against the whole rectangle, not the piece, so a fill
            // cuts through all nine pieces at one line.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                         {us[i], vs[j], us[i + 1], vs[j + 1]},
                         {(xs[i] - r.x) / r.w, (ys[j] - r.y) / r.h, (xs[i + 1] - r.x) / r.w,
                          (ys[j + 1] - r.y) / r.h},
                         m);
        } else {
            // Mirroring swaps only the texture's sides; the local coordinates stay, so a
            // horizontal fill still grows from the left.
            quad(r, mirrorX ? Vec4(1.f, 0.f, 0.f, 1.f) : Vec4(0.f, 0.f, 1.f, 1.f),
                 {0.f, 0.f, 1.f, 1.f}, m);
        }
    };
    const int fillMode = fill == FillMethod::Horizontal ? 1
                         : fill == FillMethod::Vertical ? 2
                         : fill == FillMethod::Radial   ? 3
                                                        : 0;
    const Color tint = times(colour, look.tint);
    if (tex.uiShadow) {
        const float drop = std::max(1.5f, 3.f * pixelScale);
        // The shift stands to the left of the widget's transform, so the shadow drops straight
        // down the screen even when the widget spins.
        emit(translate2(Vec2(0.f, -drop)) * look.transform);
        flush(tex.id, Color{0.f, 0.f, 0.f, kShadowAlpha * tint.a}, fillMode, amount);
    }
    emit(look.transform);
    flush(tex.id, tint, fillMode, amount);
}

void UiDraw::label(const Label& l, const Rect& r, const Look& look, float pixelScale,
                   std::optional<Caret> caret) {
    // The font is rasterised at its final size, so unscaled text shows one texel per pixel: size
    // 20 at scale 1.5 makes a 30 pixel font.
    const int px = static_cast<int>(std::lround(l.fontSize * pixelScale));
    // A text field's caret is a bar in the text itself, so it sits where the last line ends
    // however the text wraps; while it blinks off a blank keeps the text where it was.
    std::string shown = l.visibleText();
    if (caret) {
        const char* mark = caret->on ? "|" : " ";
        shown = caret->afterText ? shown + mark : mark + shown;
    }
    const TextCache::Text* t =
        text_.get(shown, px, l.bold, static_cast<int>(std::floor(r.w)), l.align);
    if (!t) return;
    const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
    float x = l.align == TextAlign::Left    ? r.x
              : l.align == TextAlign::Right ? r.x + r.w - tw
                                            : r.x + (r.w - tw) * 0.5f;
    // Text taller than its box sticks out equally above and below.
    float y = r.y + (r.h - th) * 0.5f;
    // Whole pixels keep the glyphs sharp; at a half pixel linear filtering would blur them.
    x = std::round(x);
    y = std::round(y);
    const Rect box{x, y, tw, th};
    const Color tint = times(l.color, look.tint);
    // At 30 pixels, 1.8 rounds to 2: the shadow lies 1 pixel to the right and 2 down.
    const float drop = std::max(1.f, std::round(px * 0.06f));
    quad(box, {0.f, 0.f, 1.f, 1.f}, {0.f, 0.f, 1.f, 1.f},
         translate2(Vec2(drop * 0.5f, -drop)) * look.transform);
    flush(t->texture, Color{0.f, 0.f, 0.f, kTextShadowAlpha * tint.a});
    quad(box, {0.f, 0.f, 1.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, look.transform);
    flush(t->texture, tint);
}

void UiDraw::draw(Engine& engine, float w, float h, Vec2 scale) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The blend for premultiplied colours: the source is added as it is, over what its alpha lets
    // through.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "u_screen"), w, h);
    glUniform1i(glGetUniformLocation(program_, "u_tex"), 0);
    glActiveTexture(GL_TEXTURE0);

    // Screen pictures placed only by their pixel rectangle sit under the widgets.
    engine.forEachActive([&](GameObject& o) {
        // Objects with a Widget wait for the loop below, which draws their pictures in widget
        // order with their look and clipping.
        if (o.getComponent<Widget>()) return;
        for (const ScreenPicture* sp : o.getComponents<ScreenPicture>())
            if (sp->enabled())
                picture(sp->texture, sp->pixelInset, Look{}, sp->color, false, FillMethod::None,
                        1.f, h / kVirtualHeight);
    });

    const Rect full{0.f, 0.f, w, h};
    const TextField* field = engine.ui().focusedField();
    bool scissor = false;
    for (GameObject* obj : engine.ui().drawOrder()) {
        const Widget* widget = obj->getComponent<Widget>();
        const Rect clip = widget->clipRect();
        // A clip equal to the whole screen means that no scroll view cuts this widget, so the
        // scissor can stay off.
        const bool clipped = !(clip == full);
        if (clipped) {
            // Fully clipped away. Neither the GL state nor the scissor flag has changed yet, so
            // the two still agree for the next widget.
            if (clip.w <= 0.f || clip.h <= 0.f) continue;
            glEnable(GL_SCISSOR_TEST);
            // The scissor works in framebuffer pixels and ignores u_screen, hence the scale: a
            // clip starting at x = 10.5 with scale 2 starts at 21.
            glScissor(static_cast<GLint>(std::floor(clip.x * scale.x)),
                      static_cast<GLint>(std::floor(clip.y * scale.y)),
                      static_cast<GLsizei>(std::ceil(clip.w * scale.x)),
                      static_cast<GLsizei>(std::ceil(clip.h * scale.y)));
            scissor = true;
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        const Look look = lookOf(*obj);
        // Alpha has been multiplied along the parents, so a panel faded to nothing hides its
        // children here as well.
        if (look.tint.a <= 0.001f) continue;
        const Rect r = widget->screenRect();
        const float ps = widget->pixelScale().y;
        // A negative x scale serves as the sign for a mirrored sprite; the rectangle itself is not
        // flipped.
        const bool mirror = obj->transform().localScale().x < 0.f;
        if (const Sprite* s = obj->getComponent<Sprite>(); s && s->enabled())
            picture(s->sprite, r, look, s->color, mirror, s->fill, s->fillAmount, ps);
        if (const Slider* sl = obj->getComponent<Slider>(); sl && sl->enabled()) {
            // Clamped so that the knob's centre stays on the track: on one 200 wide, 0.3 fills 60
            // pixels and centres the knob there.
            const float v = std::clamp(sl->value, 0.f, 1.f);
            picture("button", r, look, kSliderFill, false, FillMethod::Horizontal, v, ps);
            const float side = r.h * 1.6f;
            picture("knob",
                    {r.x + v * r.w - side * 0.5f, r.y + r.h * 0.5f - side * 0.5f, side, side}, look,
                    Color{}, false, FillMethod::None, 1.f, ps);
        }
        for (const ScreenPicture* sp : obj->getComponents<ScreenPicture>())
            if (sp->enabled())
                picture(sp->texture, sp->pixelInset, look, sp->color, false, FillMethod::None, 1.f,
                        ps);
        if (const Label* l = obj->getComponent<Label>(); l && l->enabled()) {
            std::optional<Caret> caret;
            // Only the label that the focused field writes to gets a caret. With no text yet, the
            // label shows the placeholder and the caret goes in front of it.
            if (field && field->target() == l)
                caret = Caret{!field->text().empty(),
                              std::fmod(engine.clock().unscaledTime, 1.0) < 0.5};  // blinks
            label(*l, r, look, ps, caret);
        }
    }
    // Left on, the scissor would also cut later drawing and even glClear.
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

}  // namespace qb
