#include "desktop/recorder.h"

#include <fstream>

namespace qb {

InputRecorder::InputRecorder(int width, int height, std::vector<std::string> header)
    : header_(std::move(header)) {
    ScriptStep s;
    s.kind = StepKind::Screen;
    s.width = width;
    s.height = height;
    lines_.push_back(formatStep(s));
}

void InputRecorder::add(ScriptStep step) {
    // Moves of a finger within one frame: only where it ended matters to the input.
    if (step.kind == StepKind::Move)
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
            const bool sameFinger = it->finger == step.finger &&
                                    (it->kind == StepKind::Move || it->kind == StepKind::Down ||
                                     it->kind == StepKind::Up);
            if (!sameFinger) continue;
            if (it->kind == StepKind::Move) {
                it->x = step.x;
                it->y = step.y;
                return;
            }
            break;
        }
    pending_.push_back(step);
}

void InputRecorder::screen(int width, int height) {
    ScriptStep s;
    s.kind = StepKind::Screen;
    s.width = width;
    s.height = height;
    add(s);
}

void InputRecorder::fingerDown(int finger, Vec2 pos) {
    ScriptStep s;
    s.kind = StepKind::Down;
    s.finger = finger;
    s.x = pos.x;
    s.y = pos.y;
    add(s);
}

void InputRecorder::fingerMove(int finger, Vec2 pos) {
    ScriptStep s;
    s.kind = StepKind::Move;
    s.finger = finger;
    s.x = pos.x;
    s.y = pos.y;
    add(s);
}

void InputRecorder::fingerUp(int finger) {
    ScriptStep s;
    s.kind = StepKind::Up;
    s.finger = finger;
    add(s);
}

void InputRecorder::joystick(Vec2 v) {
    ScriptStep s;
    s.kind = StepKind::Joystick;
    s.x = v.x;
    s.y = v.y;
    add(s);
}

void InputRecorder::back() {
    ScriptStep s;
    s.kind = StepKind::Back;
    add(s);
}

void InputRecorder::typeText(const std::string& utf8) {
    // Only what a script line can hold is text; line breaks and such never reach a field.
    if (escapeTypedText(utf8).empty()) return;
    ScriptStep s;
    s.kind = StepKind::Type;
    s.text = utf8;
    add(s);
}

void InputRecorder::eraseText(int count) {
    ScriptStep s;
    s.kind = StepKind::Erase;
    s.count = count;
    add(s);
}

void InputRecorder::focusLost() {
    ScriptStep s;
    s.kind = StepKind::FocusLost;
    add(s);
}

void InputRecorder::beforeFrame() {
    if (!pending_.empty()) {
        if (frames_ > lastBatch_) {
            ScriptStep wait;
            wait.kind = StepKind::WaitFrames;
            wait.frames = frames_ - lastBatch_;
            lines_.push_back(formatStep(wait));
        }
        for (const ScriptStep& s : pending_) lines_.push_back(formatStep(s));
        pending_.clear();
        lastBatch_ = frames_;
    }
    ++frames_;
}

std::string InputRecorder::text() const {
    std::string out;
    for (const std::string& h : header_) out += "# " + h + "\n";
    for (const std::string& l : lines_) out += l + "\n";
    // The frames after the last input, so a replay runs as long as the recording did, and a dump
    // of the state in which it stopped (which also ends the run there: the runner gives the steps
    // after a wait their frame).
    if (frames_ > lastBatch_) {
        ScriptStep wait;
        wait.kind = StepKind::WaitFrames;
        wait.frames = frames_ - lastBatch_;
        out += formatStep(wait) + "\n";
    }
    ScriptStep dump;
    dump.kind = StepKind::Dump;
    return out + formatStep(dump) + "\n";
}

bool InputRecorder::save(const std::string& path, std::string* error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text();
    out.close();
    if (!out) {
        if (error) *error = "cannot write the recording to " + path;
        return false;
    }
    return true;
}

}  // namespace qb
