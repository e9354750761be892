#pragma once
// A noise detector: a flat ring on the floor whose trigger ("circleDetector") catches a burglar who
// makes noise (the burglar judges the contact). It starts at scale 0.9 and, once per level at
// detectionRate seconds after the level loaded, widens in one step by smooth-step(0.9, 5, frame
// time x growSpeed). Freeze or the world freeze delays the step; the noise power running at that
// moment cancels it for the level.
#include <string>

#include "hazards/hazard_readout.h"
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class GamePlayScript;

class NoiseDetector : public Behaviour, public HazardReadout {
  public:
    // ---- designer values
    float detectionRate = 5.f;       // seconds after the level loaded at which the ring widens
    float growSpeed = 1.f;           // factor on the frame time that sets how far it widens
    std::string alarmSfx = "siren";  // sounded when the ring hears the burglar
    // Before the widening (optional; the level builder sets them): an arc round the ring that
    // shrinks as the moment comes, and the outline of the widened ring, which blinks for
    // kWarnTime before it.
    Ref<LineRenderer> widenArc;
    Ref<MeshRenderer> reachOutline;

    static constexpr float kWarnTime = 1.f;

    static constexpr float kMinSize = 0.9f;
    static constexpr float kMaxSize = 5.f;

    // The ring's scale after a widening step taken in a frame of `frameTime` seconds.
    static float widenedSize(float growSpeed, float frameTime);

    void start() override;
    void update() override;
    void scaleManager();
    // Seconds until the widening step is due (negative once overdue, as under the freeze).
    double timeToWiden() const;
    // The burglar's contact caught them here: the ring sounds its alarm and pulses (its
    // ParticleBurst, when it has one), so this death looks and sounds like no other.
    void heardBurglar();

    // ---- read-outs for tests and the runner's dumps
    bool detecting() const { return isDetectingFlag; }
    bool heard() const { return heardIt; }
    // "noise_ring"; "heard", "small", "widened" or "silenced" (the noise power cancelled the step).
    std::string hazardType() const override { return "noise_ring"; }
    std::string hazardState() const override;

  private:
    void showWidening();

    float minSize = kMinSize;
    float maxSize = kMaxSize;
    bool isDetectingFlag = false;
    bool silenced = false;
    bool heardIt = false;
    float nextTime = 0.f;
    float drawnShare = -1.f;  // the share of the widening arc last drawn
    Ref<GamePlayScript> gameplayscript;
};

}  // namespace qb
