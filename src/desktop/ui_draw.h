#pragma once
// Draws the UI toolkit's widgets over the world: sprites (nine-sliced panels, fills), labels,
// buttons, sliders, scroll-view clipping and screen pictures.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/gl.h"
#include "desktop/text.h"
#include "desktop/textures.h"
#include "platform/ui.h"

namespace qb {

class Engine;
class GameObject;

class UiDraw {
  public:
    UiDraw(Textures& textures, TextCache& text) : textures_(textures), text_(text) {}
    bool init();
    // `w`, `h`: the engine's screen size, which the layout uses. `scale`: framebuffer pixels per
    // engine pixel (1 unless a replay's screen differs from the window).
    void draw(Engine& engine, float w, float h, Vec2 scale);

  private:
    struct Look {
        glm::mat3 transform{1.f};  // animator and pressed-button effects, in screen pixels
        Color tint;                // widget colours and animator fades along the parents
    };
    Look lookOf(const GameObject& obj) const;
    void quad(const Rect& r, Vec4 uv, Vec4 local, const glm::mat3& m);
    void flush(GLuint texture, const Color& tint, int fill = 0, float amount = 1.f);
    void picture(const std::string& name, const Rect& r, const Look& look, const Color& colour,
                 bool mirrorX, FillMethod fill, float amount, float pixelScale);
    // A focused text field's caret: after the typed text, or before the placeholder; on or off.
    struct Caret {
        bool afterText = true;
        bool on = true;
    };
    void label(const Label& l, const Rect& r, const Look& look, float pixelScale,
               std::optional<Caret> caret = std::nullopt);

    Textures& textures_;
    TextCache& text_;
    GLuint program_ = 0;
    gl::Buffer buffer_;
    std::vector<float> verts_;
};

}  // namespace qb
