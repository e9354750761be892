#pragma once
// Writes what the player does as an input script (docs/input-scripts.md), frame by frame of the
// engine: every event the window fed to the engine's input before a frame is written before that
// frame, with `wait_frames` for the frames between. Played by the headless runner at its fixed
// 1/60 s frames, the script feeds the engine the same input in the same frames.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/script.h"

namespace qb {

class InputRecorder {
  public:
    // `header` lines become comments at the top of the script.
    InputRecorder(int width, int height, std::vector<std::string> header = {});

    // The same calls the window makes on the engine's input, in the same order.
    void screen(int width, int height);
    void fingerDown(int finger, Vec2 pos);
    void fingerMove(int finger, Vec2 pos);
    void fingerUp(int finger);
    void joystick(Vec2 v);
    void back();
    void typeText(const std::string& utf8);
    void eraseText(int count);
    void focusLost();

    // An engine frame is about to run: what was fed since the last frame is its input.
    void beforeFrame();

    // The script so far: it lasts as many frames as have run and ends with a dump.
    std::string text() const;
    bool save(const std::string& path, std::string* error) const;

  private:
    void add(ScriptStep step);

    std::vector<std::string> header_;
    std::vector<std::string> lines_;
    std::vector<ScriptStep> pending_;
    long frames_ = 0;     // frames run so far
    long lastBatch_ = 0;  // the frame the last written steps came before
};

}  // namespace qb
