/*
 * Rasterises strings with SDL_ttf, premultiplies and flips the pixels, and uploads them as GL
 * textures that later requests for the same text, size and style reuse. init must succeed before
 * get returns anything; get opens fonts on demand and stamps each entry it hands out with the
 * current frame number. endFrame advances that number and frees entries left unused, so callers
 * ask again each frame instead of keeping the pointer.
 */
#include "desktop/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace qb {

namespace {
// Counted in endFrame calls, not in time: at 60 frames a second, 240 frames are 4 seconds.
constexpr long kKeepFrames = 240;
constexpr int kMaxPixelSize = 400;
// DejaVu Sans is some 740 KB; a face with many scripts runs to a few MB.
constexpr FileKind kFontFile{"font file", 32u << 20};
}  // namespace

TextCache::~TextCache() {
    // If the context serial has changed since construction, the stored texture names mean nothing
    // in the new context and could hit textures made there.
    if (context_ == gl::contextSerial())
        for (auto& [key, e] : cache_) glDeleteTextures(1, &e.text.texture);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

bool TextCache::init(const std::string& fontPath) {
    if (TTF_Init() != 0) {
        logLine(std::string("Text is off: SDL_ttf does not start: ") + TTF_GetError());
        return false;
    }
    ready_ = true;
    FileRead regular = readWholeFile(fontPath, kFontFile);
    if (!regular) {
        logLine("Text is off: " + regular.error);
        // With ready_ false again, the destructor does not call TTF_Quit a second time.
        ready_ = false;
        TTF_Quit();
        return false;
    }
    regular_ = std::move(regular.bytes);
    bold_.clear();
    // The bold face beside it, if there is one; else bold text takes the regular face.
    if (const auto dot = fontPath.rfind(".ttf"); dot != std::string::npos)
        if (FileRead bold =
                readWholeFile(fontPath.substr(0, dot) + "-Bold" + fontPath.substr(dot), kFontFile))
            bold_ = std::move(bold.bytes);
    // Opening one size now shows whether the bytes are a usable font; that font stays in fonts_
    // for later use.
    if (!font(24, false)) {
        logLine("Text is off: the font " + fontPath + " cannot be opened: " + TTF_GetError());
        ready_ = false;
        TTF_Quit();
        return false;
    }
    return true;
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // The faces are read once; each size opens from those bytes, which outlive every font.
    const std::string& face = bold && !bold_.empty() ? bold_ : regular_;
    // The 1 lets SDL_ttf close the stream itself; the bytes behind it stay owned by this class. A
    // failed open is not remembered, so the next call tries again.
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(face.data(), static_cast<int>(face.size())), 1,
                                 pixelSize);
    if (f) fonts_[key] = f;
    return f;
}

const TextCache::Text* TextCache::get(const std::string& text, int pixelSize, bool bold,
                                      int wrapWidth, TextAlign align) {
    if (!ready_ || text.empty()) return nullptr;
    // Clamped before the key is built, so requests for 500 and 400 pixels share one entry.
    pixelSize = std::clamp(pixelSize, 4, kMaxPixelSize);
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return nullptr;
    // Wrap only text that does not fit on its lines as written.
    int w = 0, h = 0;
    const bool breaks = text.find('\n') != std::string::npos;
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    // Text that fits gets wrap 0, which keeps the label's width out of the key: a 120 pixel text
    // asked for at widths 200 and 300 shares one texture. A line break forces the wrapping
    // renderer.
    const int wrap = (breaks || (wrapWidth > 0 && w > wrapWidth)) ? std::max(wrapWidth, 1) : 0;
    const Key key{text, pixelSize, bold, wrap, static_cast<int>(align)};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.text;
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s;
    if (wrap > 0) {
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap));
    } else {
        s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (!s) return nullptr;
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order
    // glTexImage2D is told to expect below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    // Premultiplied, bottom row first, as every other texture.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        // Surface rows may be padded, so the source steps by pitch while the destination is
        // tightly packed.
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::uint8_t* dst = &px[static_cast<std::size_t>(rgba->h - 1 - y) * rgba->w * 4];
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint8_t a = src[x * 4 + 3];
            for (int k = 0; k < 3; ++k)
                dst[x * 4 + k] = static_cast<std::uint8_t>(src[x * 4 + k] * a / 255);
            dst[x * 4 + 3] = a;
        }
    }
    Entry e;
    e.text.width = rgba->w;
    e.text.height = rgba->h;
    e.lastUsed = frame_;
    SDL_FreeSurface(rgba);
    glGenTextures(1, &e.text.texture);
    glBindTexture(GL_TEXTURE_2D, e.text.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.text.width, e.text.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Map nodes do not move, so the pointer survives later insertions, until endFrame erases the
    // entry.
    return &(cache_[key] = e).text;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // An entry last used in frame 10 goes when frame_ reaches 251, since 241 is the first
        // difference above 240.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.text.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qb
