#pragma once
// Stand-ins for the engine parts the game drives: sound sources, animators, renderers and
// materials, line renderers, particle bursts and cameras. Their whole state is kept here, so a
// headless run knows exactly what a window would show and play; the desktop layer only reads it.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace qb {

// Lengths of the sound clips by name, in seconds; "is playing" lasts for the clip's length.
// Filled from the generated clip manifest (assets/audio/clips.json) or by tests.
class AudioClips {
  public:
    static void set(const std::string& clip, float seconds);
    static float length(const std::string& clip);  // 1 s for a clip nobody registered
    // Reads a JSON object {"clip": seconds, ...}. A file that cannot be read or parsed changes
    // nothing; a bad entry (not a number, negative) is skipped. Both log a line and return false.
    static bool loadManifest(const std::string& path);
};

// Times are unscaled, as sound plays on while the game is paused.
class AudioSource : public Component {
  public:
    std::string clip;
    bool mute = false;
    float volume = 1.f;
    bool loop = false;
    bool playOnAwake = false;

    // Starts `clip` from its beginning.
    void play();
    // Plays `clip` once on top of whatever this source plays.
    void playOneShot(const std::string& clip, float volumeScale = 1.f);
    // Stops the clip and every one-shot.
    void stop();
    // True while the last play() is within its clip's length (always, when looping) or a one-shot
    // is still sounding, and not stopped since. One-shots count, as on a phone: callers that
    // alternate two sources by "is the first one playing" rely on it. Muting does not stop it.
    bool isPlaying() const;

    // For the sound layer: what was asked since it last looked.
    struct OneShot {
        std::string clip;
        float volume;
    };
    std::uint64_t playSerial() const { return playSerial_; }
    std::vector<OneShot> takeOneShots() { return std::exchange(oneShots_, {}); }
    // Every one-shot ever asked of this source, for tests and the run report.
    std::uint64_t oneShotCount() const { return oneShotCount_; }

  protected:
    // playOnAwake plays `clip` each time the source comes on; switching it off stops it.
    void handleEnable() override;
    void handleDisable(bool deactivated) override;

  private:
    double now() const;

    std::uint64_t playSerial_ = 0;
    double playStarted_ = 0;  // unscaled time
    float playLength_ = 0;
    bool playing_ = false;
    double oneShotsEnd_ = -1;  // unscaled time at which the last one-shot ends
    std::vector<OneShot> oneShots_;
    std::uint64_t oneShotCount_ = 0;
};

// The effect an animator plays while enabled. Blink fades the alpha in and out; Pulse breathes the
// scale; FadeOut takes the alpha from 1 to 0 over `duration`; PopIn grows the scale from 0 to 1
// over `duration`; Spin turns once per `period`. The bool parameter "exit" set to true shrinks and
// fades the object out over `duration` (a closing panel). A disabled animator has no effect (alpha
// and scale 1) and starts its clip again when enabled. Parameters are forgotten when the object is
// deactivated, so a panel that is shown again opens normally.
enum class AnimClip { None, Blink, Pulse, FadeOut, PopIn, Spin };

class Animator : public Component {
  public:
    AnimClip clip = AnimClip::None;
    float duration = 0.3f;
    float period = 0.6f;  // Blink, Pulse, Spin
    // Panels animate while the game is paused (time scale 0); world effects may follow game time.
    bool unscaledTime = true;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;

    // Output of the tween: multiply the object's drawn alpha and scale by these.
    float alpha() const { return enabled() ? alpha_ : 1.f; }
    float scale() const { return enabled() ? scale_ : 1.f; }
    float spinDegrees() const { return enabled() ? spin_ : 0.f; }
    float playTime() const { return time_; }

  protected:
    void handleEnable() override;
    void handleDisable(bool deactivated) override;
    bool ticks() const override { return true; }
    void tick(float dt, float unscaledDt) override;

  private:
    void evaluate();

    std::map<std::string, bool> bools_;
    float time_ = 0, exitTime_ = 0;
    float alpha_ = 1, scale_ = 1, spin_ = 0;
};

struct Material {
    Color color;
    std::string texture;  // a named texture of the drawing layer ("" for plain colour)
    Vec2 textureOffset{0.f};
    Vec2 textureScale{1.f};
    bool unlit = false;  // glows: drawn without lighting
    bool transparent = false;
};

enum class Mesh { Box, Cylinder, Sphere, Quad, Disc };

// Draws a unit mesh scaled by the object's world scale. Quads and discs lie flat on the floor
// plane.
class MeshRenderer : public Component {
  public:
    Mesh mesh = Mesh::Box;
    Material material;
};

class LineRenderer : public Component {
  public:
    std::vector<Vec3> positions;  // world points when useWorldSpace, else local
    bool useWorldSpace = true;
    float width = 0.05f;
    Color startColor, endColor;
};

// A flat patch of light: a fan of triangles from positions[0] (the centre) through each pair of
// neighbouring points after it, in world space, added as light like a line's glow. Drawn where
// nothing stands over it, so walls hide the part they cover.
class AreaRenderer : public Component {
  public:
    std::vector<Vec3> positions;
    Color color;
};

// A short burst of particles; play() emits `count` particles from the object's position that fly
// out over the floor (and a little up) and fade over `lifetime` of game time. Particles use their
// own generator, seeded from the object's id, so cosmetic effects never change the game's random
// sequence and a run repeats exactly.
class ParticleBurst : public Component {
  public:
    int count = 20;
    float lifetime = 0.6f;
    float speed = 2.f;
    float size = 0.12f;
    Color color{1.f, 0.9f, 0.3f, 1.f};
    bool playOnAwake = true;

    void play();
    bool isAlive() const { return !particles_.empty(); }
    struct Particle {
        Vec3 position, velocity;
        float age;
    };
    const std::vector<Particle>& particles() const { return particles_; }

  protected:
    void handleAwake() override;
    bool ticks() const override { return true; }
    void tick(float dt, float unscaledDt) override;

  private:
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
};

// An orthographic camera looking along its forward axis. Screen points are pixels with the origin
// at the bottom left; z of a screen point is the distance in front of the camera. The view is
// 2 * orthographicSize world units high (the height of `viewRect`), centred on `viewRect`, spanned
// by the camera's right and up axes; the world is drawn over the whole screen around it. Looking
// straight down (Euler (90, 0, 0)) the screen's up is world +z.
class Camera : public Component {
  public:
    float orthographicSize = 5.f;  // half the view height in world units
    Color background{0.08f, 0.09f, 0.12f, 1.f};
    // Bands of the safe area the view keeps clear of, in UI virtual pixels (where the HUD sits).
    SafeAreaInsets viewInsets;

    // The screen rectangle the view is fitted to: the safe area less `viewInsets`, at least a
    // pixel each way.
    Rect viewRect() const;

    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The first active, enabled camera on an object tagged "MainCamera", or null.
    static Camera* main(Engine& engine);
};

}  // namespace qb
