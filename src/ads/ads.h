#pragma once
// Puts the ad engine, the reward-video behaviour and the ad prompts into the running game, on
// objects kept alive across scene loads. Safe to call again: an engine already made is kept.
namespace qb {

class Engine;
class GameObject;

GameObject* installAds(Engine& engine);

}  // namespace qb
