#pragma once
// Label text rendered by SDL2_ttf into textures, white on clear (the shader tints it), cached by
// text, size and style, and dropped when unused for a while.
#include <map>
#include <string>
#include <tuple>

#include "desktop/gl.h"
#include "platform/ui.h"

typedef struct _TTF_Font TTF_Font;

namespace qb {

class TextCache {
  public:
    TextCache() = default;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // `fontPath` is the regular face; the bold face is the file with "-Bold" before ".ttf" when
    // it exists (else the regular one). False, with a log line, when the regular face cannot be
    // opened: labels are then not drawn.
    bool init(const std::string& fontPath);

    struct Text {
        GLuint texture = 0;
        int width = 0, height = 0;  // pixels
    };
    // The texture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels when a line is longer,
    // lines aligned by `align`. Null for empty text or without a font.
    const Text* get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                    TextAlign align);
    // Call once per drawn frame: textures unused for a few seconds are freed.
    void endFrame();

  private:
    TTF_Font* font(int pixelSize, bool bold);
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        Text text;
        long lastUsed = 0;
    };
    std::string regular_, bold_;  // the font files' bytes; no bold face: bold_ is empty
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<Key, Entry> cache_;
    long frame_ = 0;
    unsigned context_ = gl::contextSerial();
    bool ready_ = false;
};

}  // namespace qb
