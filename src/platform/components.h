#pragma once
// Stand-ins for the engine parts the game drives: sound sources, animators, renderers and
// materials, line renderers, particle bursts and cameras. Their whole state is kept here, so a
// headless run knows exactly what a window would show and play; the desktop layer only reads it.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace qb {

// Lengths of the sound clips by name, in seconds; "is playing" lasts for the clip's length.
// Filled from the generated clip manifest (assets/audio/clips.json) or by tests.
class AudioClips {
  public:
    static void set(const std::string& clip, float seconds);
    static float length(const std::string& clip);  // 1 s for a clip nobody registered
    static bool loadManifest(const std::string& path);
};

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
    void stop();
    // True while the last play() is within its clip's length (always, when looping) and not
    // stopped.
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
    void handleAwake() override;

  private:
    std::uint64_t playSerial_ = 0;
    double playStarted_ = 0;  // unscaled time
    bool playing_ = false;
    std::vector<OneShot> oneShots_;
    std::uint64_t oneShotCount_ = 0;
};

// The effect an animator plays while enabled. Blink fades the alpha in and out; Pulse breathes the
// scale; FadeOut takes the alpha from 1 to 0 over `duration`; PopIn grows the scale from 0 to 1
// over `duration`. The bool parameter "exit" set to true shrinks and fades the object out over
// `duration` (a closing panel).
enum class AnimClip { None, Blink, Pulse, FadeOut, PopIn, Spin };

class Animator : public Component {
  public:
    AnimClip clip = AnimClip::None;
    float duration = 0.3f;
    float period = 0.6f;  // Blink, Pulse, Spin

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;

    // Output of the tween: multiply the object's drawn alpha and scale by these.
    float alpha() const { return alpha_; }
    float scale() const { return scale_; }
    float spinDegrees() const { return spin_; }
    float playTime() const { return time_; }

  protected:
    void handleEnable() override;
    bool wantsTick() const override { return true; }
    void tick(float dt, float unscaledDt) override;

  private:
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

// A short burst of particles; play() emits `count` particles that fly out and fade over `lifetime`.
// Particles use their own generator so cosmetic effects never change the game's random sequence.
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
    bool wantsTick() const override { return true; }
    void tick(float dt, float unscaledDt) override;

  private:
    std::vector<Particle> particles_;
};

// An orthographic camera looking along its forward axis. Screen points are pixels with the origin
// at the bottom left; z of a screen point is the distance in front of the camera.
class Camera : public Component {
  public:
    float orthographicSize = 5.f;  // half the view height in world units
    Color background{0.08f, 0.09f, 0.12f, 1.f};

    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The camera tagged "MainCamera" that is active, or null.
    static Camera* main(Engine& engine);
};

}  // namespace qb
