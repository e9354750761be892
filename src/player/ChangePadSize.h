#pragma once
// Lays an on-screen joystick pad out for the real screen and swaps its picture while a finger is
// on it. The pads are designed for an 800 x 480 screen and scale with the screen's safe area on
// both axes: the left pad's rectangle is (60, 50, 134, 134) there and (96, 75, 214, 201) on
// 1280 x 720; a notch or a bar moves and shrinks it with the safe area.
// The pad's Widget is fitted to the same rectangle, so the joystick reads touches where the
// picture is.
#include <string>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace qb {

class ChangePadSize : public Behaviour {
  public:
    std::string text = "pad";           // picture when not touched
    std::string text1 = "pad_pressed";  // picture while touched

    void start() override;
    void update() override;

    // The pixel rectangle of a pad named "Left Pad" or "Right Pad" in the screen's safe area
    // (`safeScreenRect`); false for any other name.
    static bool padRect(const std::string& name, const Rect& safeArea, Rect& out);

  private:
    void layOut();
    Ref<ScreenPicture> gui;
    int laidOutW = 0, laidOutH = 0;
    SafeAreaInsets laidOutInsets;
};

}  // namespace qb
