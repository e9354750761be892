/*
 * Implements the stateful parts of the sound, animation, particle and camera components. Sounds
 * are bookkeeping only: play and playOneShot record what started and when, and isPlaying works out
 * the answer from clip lengths and the unscaled clock. Animator and ParticleBurst move forward
 * through tick, and the animator derives its alpha, scale and spin afresh from its timers each
 * time. The camera's two conversions share viewRect, so screen and world points stay inverse to
 * each other.
 */
#include "platform/components.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

namespace qb {

// ---- AudioClips

namespace {
// One length for each of some forty clips.
constexpr FileKind kClipManifest{"clip manifest", 1u << 20};
}  // namespace

// Returns false if the file is unusable or if a single entry is bad; in the latter case the good
// entries are still loaded.
bool AudioClips::loadManifest(const std::string& path) {
    const FileRead read = readWholeFile(path, kClipManifest);
    if (!read) {
        logLine(read.error);
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        logLine("Clip manifest " + path + " is not a JSON object of clip lengths");
        return false;
    }
    bool allGood = true;
    for (auto& [name, value] : doc.items()) {
        // is_number comes first because get<double> throws on values such as strings.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
            logLine("Clip manifest " + path + ": \"" + name +
                    "\" has no length in seconds; skipped");
            allGood = false;
            continue;
        }
        set(name, value.get<float>());
    }
    return allGood;
}

// ---- AudioSource

double AudioSource::now() const {
    // Unscaled, so a sound still runs out while the time scale is 0.
    return engine().clock().unscaledTime;
}

namespace {
bool canPlay(const AudioSource& source, const std::string& clip) {
    // An empty clip name is passed over silently; only a switched-off source is logged.
    if (clip.empty()) return false;
    if (source.isActiveAndEnabled()) return true;
    logLine("Audio source on '" + source.gameObject().name() + "' is switched off; '" + clip +
            "' not played");
    return false;
}
}  // namespace

void AudioSource::play() {
    if (!canPlay(*this, clip)) return;
    playing_ = true;
    playStarted_ = now();
    playLength_ = AudioClips::length(clip);
    // Goes up with each start, so a restart of the same clip can be told from one that is still
    // running.
    ++playSerial_;
}

void AudioSource::playOneShot(const std::string& shot, float volumeScale) {
    if (!canPlay(*this, shot)) return;
    // The source's volume is multiplied in now, so changing it later does not alter this entry.
    oneShots_.push_back({shot, volume * volumeScale});
    ++oneShotCount_;
    // Overlapping shots keep the latest end: a 3 s shot at time 10 followed by a 1 s shot at 11
    // still ends at 13.
    oneShotsEnd_ = std::max(oneShotsEnd_, now() + AudioClips::length(shot));
}

void AudioSource::stop() {
    playing_ = false;
    oneShotsEnd_ = -1;
}

bool AudioSource::isPlaying() const {
    const double t = now();
    // playing_ stays true after a clip runs out, so the elapsed time decides unless the source
    // loops.
    const bool main = playing_ && (loop || t - playStarted_ < playLength_);
    return main || t < oneShotsEnd_;
}

void AudioSource::handleEnable() {
    if (playOnAwake) play();
}

void AudioSource::handleDisable(bool) {
    stop();
}

// ---- Animator

void Animator::setBool(const std::string& name, bool value) {
    bool& slot = bools_[name];
    // Only the change from false to true restarts the exit fade; setting it again midway lets the
    // fade go on.
    if (name == "exit" && value && !slot) exitTime_ = 0;
    slot = value;
    evaluate();
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::handleEnable() {
    time_ = 0;
    exitTime_ = 0;
    evaluate();
}

void Animator::handleDisable(bool deactivated) {
    // Deactivating the object forgets the parameters, so a panel closed with "exit" does not fade
    // out again when it is next shown. Disabling just the component keeps them.
    if (deactivated) bools_.clear();
}

void Animator::tick(float dt, float unscaledDt) {
    // An animator on scaled time stands still while the time scale is 0.
    const float step = unscaledTime ? unscaledDt : dt;
    time_ += step;
    if (getBool("exit")) exitTime_ += step;
    evaluate();
}

void Animator::evaluate() {
    constexpr float kTau = 6.28318530718f;
    // Fraction of `duration` that has passed; a zero duration is over at once.
    auto progress = [this](float t) { return duration > 0 ? std::min(t / duration, 1.f) : 1.f; };
    // Without a positive period the phase stays 0, which leaves Blink, Pulse and Spin at rest.
    const float phase = period > 0 ? time_ / period : 0.f;
    alpha_ = scale_ = 1.f;
    spin_ = 0.f;
    switch (clip) {
        case AnimClip::None:
            break;
        case AnimClip::Blink:
            alpha_ = 0.5f + 0.5f * std::cos(kTau * phase);
            break;
        case AnimClip::Pulse:
            // Swings between 1 and 1.08, starting at 1.
            scale_ = 1.f + 0.04f * (1.f - std::cos(kTau * phase));
            break;
        case AnimClip::FadeOut:
            alpha_ = 1.f - progress(time_);
            break;
        case AnimClip::PopIn:
            scale_ = progress(time_);
            break;
        case AnimClip::Spin:
            // Only the fraction of the phase counts: 2.25 turns give 90 degrees.
            spin_ = 360.f * (phase - std::floor(phase));
            break;
    }
    if (getBool("exit")) {
        // The exit fade multiplies whatever the clip gives, so it works with each clip. With
        // duration 0.5 and 0.25 s since the exit, alpha and scale are halved.
        const float left = 1.f - progress(exitTime_);
        alpha_ *= left;
        scale_ *= left;
    }
}

// ---- ParticleBurst

void ParticleBurst::handleAwake() {
    if (playOnAwake) play();
}

void ParticleBurst::play() {
    // Seeded once from the object's id: the same id gives the same burst, and a second play
    // continues the sequence instead of repeating it.
    if (!seeded_) {
        const std::uint64_t id = gameObject().id();
        rng_.seed(static_cast<std::uint32_t>(id ^ (id >> 32)) * 2654435761u + 1u);
        seeded_ = true;
    }
    std::uniform_real_distribution<float> angle(0.f, 6.28318530718f);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const Vec3 origin = transform().position();
    for (int i = 0; i < count; ++i) {
        // Particles spread in a horizontal ring at 0.5 to 1 times the speed, rising at up to 0.3
        // times. They join those still alive from an earlier play.
        const float a = angle(rng_);
        const float flat = speed * (0.5f + 0.5f * unit(rng_));
        const float rise = speed * 0.3f * unit(rng_);
        particles_.push_back({origin, Vec3(std::cos(a) * flat, rise, std::sin(a) * flat), 0.f});
    }
}

void ParticleBurst::tick(float dt, float) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

// ---- Camera

Rect Camera::viewRect() const {
    const Input& in = engine().input();
    const Rect safe = safeScreenRect(in);
    const float k = uiScale(in);
    // The clamps leave the view at least one pixel wide and high, so the conversions below never
    // divide by a zero height. At scale 2, insets of 100 left and 50 right cut a 1000 pixel width
    // to 700.
    const float left = std::min(viewInsets.left * k, safe.w - 1.f);
    const float bottom = std::min(viewInsets.bottom * k, safe.h - 1.f);
    return {safe.x + left, safe.y + bottom, std::max(1.f, safe.w - left - viewInsets.right * k),
            std::max(1.f, safe.h - bottom - viewInsets.top * k)};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Rect view = viewRect();
    const Vec2 c = view.centre();
    // The view's height spans twice the orthographic size: with size 5 and 1000 pixels, a point
    // 200 pixels right of the centre lies 2 units along the camera's right axis. screen.z is the
    // depth along its forward axis.
    const float unitsPerPixel = 2.f * orthographicSize / view.h;
    const Transform& t = transform();
    const Quat r = t.rotation();
    return t.position() + r * kRight * ((screen.x - c.x) * unitsPerPixel) +
           r * kUp * ((screen.y - c.y) * unitsPerPixel) + r * kForward * screen.z;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Rect view = viewRect();
    const Vec2 c = view.centre();
    const float pixelsPerUnit = view.h / (2.f * orthographicSize);
    const Transform& t = transform();
    const Quat r = t.rotation();
    const Vec3 d = world - t.position();
    return {c.x + glm::dot(d, r * kRight) * pixelsPerUnit,
            c.y + glm::dot(d, r * kUp) * pixelsPerUnit, glm::dot(d, r * kForward)};
}

// Takes the first enabled camera on an object with the tag, or null if there is none, so callers
// must check.
Camera* Camera::main(Engine& engine) {
    for (GameObject* o : engine.findGameObjectsWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

}  // namespace qb
