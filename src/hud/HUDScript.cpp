#include "hud/HUDScript.h"

#include <cctype>
#include <climits>

#include "platform/engine.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"

namespace qb {

int labelInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void HUDScript::start() {
    // The level controller wrote the level's time limit into the label before enabling the HUD.
    TimerLabel = engine().find("TimerLabel");
    Label* label = TimerLabel ? TimerLabel->getComponent<Label>() : nullptr;
    TimerCounter = label ? labelInt(label->text) : 0;
    startRoutine("Wait_Timer_Start", Wait_Timer_Start());
}

Routine HUDScript::Wait_Timer_Start() {
    for (;;) {
        co_await WaitSeconds{1.f};
        if (TimerCounter <= 0) co_return;
        // A frozen world holds the count; the label is still rewritten with the same value.
        if (!GamePlayScript::levelCompleted_stop_movement) --TimerCounter;
        if (GameObject* obj = TimerLabel.get())
            if (auto* label = obj->getComponent<Label>())
                label->setText(std::to_string(TimerCounter));
    }
}

}  // namespace qb
