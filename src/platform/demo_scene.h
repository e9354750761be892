#pragma once
// A small scene that shows the engine layer working: a floor, walls, a top-down camera, a walker
// driven by touch or joystick, a label and a button. The headless runner and the desktop game run
// it before any game scene exists.
namespace qb {

class Engine;

// Registers the scene "demo".
void registerDemoScene(Engine& engine);

}  // namespace qb
