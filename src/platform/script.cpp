/*
 * Turns the text of an input script into steps, writes steps back as text, and plays them into an
 * engine frame by frame. loadScript reads a file and hands its bytes to parseScript, which feeds
 * the lines in order to one LineParser, so the parser can follow from line to line which fingers
 * are down. The first bad line ends the parse, and no partial list comes out. formatStep goes the
 * other way through the same keyword table. ScriptPlayer walks the list with a cursor and a count
 * of frames still to wait; beforeFrame and takeDueDumps share both through run, and the first step
 * that cannot be applied stops it for good.
 */
#include "platform/script.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace qb {

namespace {

// Inclusive: finger numbers run from 0 to 9.
constexpr int kMaxFinger = 9;
constexpr int kMaxScreenSide = 16384;
// The line feed is absent because std::getline has already taken it off. The '\r' is here so that
// a file with CRLF line ends parses the same: the '\r' left at the end of each line is trimmed
// away like a space.
constexpr const char* kBlanks = " \t\v\f\r";
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
// A shipped replay is a few KB; a recording of an hour with a finger always moving is about this.
constexpr FileKind kInputScriptFile{"input script", 4u << 20};

struct Keyword {
    const char* word;
    StepKind kind;
};
// Read in both directions: parse looks up the word, keywordOf looks up the kind. A new StepKind
// needs a row here as well as a case in LineParser::parse, formatStep and ScriptPlayer::apply;
// without the row a script cannot name it and formatStep writes it as "?".
constexpr Keyword kKeywords[] = {
    {"screen", StepKind::Screen},
    {"wait_frames", StepKind::WaitFrames},
    {"wait_seconds", StepKind::WaitSeconds},
    {"down", StepKind::Down},
    {"down_world", StepKind::DownWorld},
    {"move", StepKind::Move},
    {"move_world", StepKind::MoveWorld},
    {"up", StepKind::Up},
    {"joystick", StepKind::Joystick},
    {"tap", StepKind::Tap},
    {"type", StepKind::Type},
    {"erase", StepKind::Erase},
    {"back", StepKind::Back},
    {"focus_lost", StepKind::FocusLost},
    {"dump", StepKind::Dump},
};

const char* keywordOf(StepKind kind) {
    for (const Keyword& k : kKeywords)
        if (k.kind == kind) return k.word;
    return "?";
}

bool isBlank(char c) {
    // strchr also finds the string's terminating zero, so without the second test a '\0' byte
    // would count as a blank.
    return std::strchr(kBlanks, c) != nullptr && c != '\0';
}

// The line without its comment: '#' at the start or after a blank begins one.
std::string stripComment(const std::string& line) {
    // A '#' inside a word stays: "tap Gate#2 # open" becomes "tap Gate#2 ". This is also why "\#"
    // in typed text survives, since the character before its '#' is a backslash and not a blank.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    return line;
}

// Blanks are the ones the token split skips as well, so a trimmed line that is not empty holds a
// token.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Parses one line into `step`; returns the problem, or "" when the line is good.
class LineParser {
  public:
    // `text` must hold at least one token, because tok[0] is read unchecked; parseScript skips
    // empty lines before it calls this. On a problem `step` may be partly filled and is to be
    // thrown away. Lines must come in script order, since the finger checks depend on the lines
    // before.
    std::string parse(const std::string& text, ScriptStep& step) {
        const std::vector<std::string> tok = tokens(text);
        const std::string& word = tok[0];
        const Keyword* kw = nullptr;
        for (const Keyword& k : kKeywords)
            if (word == k.word) kw = &k;
        if (!kw) return "unknown step '" + word + "'";
        step.kind = kw->kind;
        args_.assign(tok.begin() + 1, tok.end());
        word_ = word;

        switch (step.kind) {
            case StepKind::Screen: {
                if (!count(2, 2)) return usage("W H");
                if (!whole(args_[0], step.width) || !whole(args_[1], step.height)) return problem_;
                if (step.width < 1 || step.height < 1 || step.width > kMaxScreenSide ||
                    step.height > kMaxScreenSide)
                    return "'screen' needs a width and a height of 1 to " +
                           std::to_string(kMaxScreenSide) + " pixels";
                return {};
            }
            case StepKind::WaitFrames: {
                if (!count(1, 1)) return usage("N");
                long n = 0;
                // A number too large for long is let through here, with n still 0, so that it
                // passes the sign test and gets the "at most" message below. Text such as "abc" or
                // "1.5" leaves with problem_ instead.
                if (!whole(args_[0], n) && !tooLarge_) return problem_;
                if (n < 0) return "'wait_frames' needs a count of 0 or more";
                if (tooLarge_ || n > kMaxWaitFrames)
                    return "'wait_frames' waits at most " + std::to_string(kMaxWaitFrames) +
                           " frames (a day)";
                step.frames = n;
                return {};
            }
            case StepKind::WaitSeconds: {
                if (!count(1, 1)) return usage("S");
                double s = 0;
                if (!number(args_[0], s)) return problem_;
                if (s < 0) return "'wait_seconds' needs 0 or more seconds";
                if (s > kMaxWaitSeconds)
                    return "'wait_seconds' waits at most " +
                           std::to_string(static_cast<long>(kMaxWaitSeconds)) + " seconds (a day)";
                step.seconds = s;
                return {};
            }
            case StepKind::Down:
            case StepKind::DownWorld:
            case StepKind::Move:
            case StepKind::MoveWorld: {
                const bool world =
                    step.kind == StepKind::DownWorld || step.kind == StepKind::MoveWorld;
                if (!count(2, 3)) return usage(world ? "X Z [F]" : "X Y [F]");
                if (!number(args_[0], step.x) || !number(args_[1], step.y)) return problem_;
                if (!finger(2, step.finger)) return problem_;
                const bool down = step.kind == StepKind::Down || step.kind == StepKind::DownWorld;
                // insert reports false when the finger was already in the set, so this one call
                // both checks and records it. A script that puts a finger down twice, or moves or
                // lifts one that is up, is thus refused at parse time, before any step has played.
                if (down && !held_.insert(step.finger).second)
                    return "finger " + std::to_string(step.finger) + " is already down";
                if (!down && !held_.count(step.finger))
                    return "finger " + std::to_string(step.finger) + " is not down";
                return {};
            }
            case StepKind::Up: {
                if (!count(0, 1)) return usage("[F]");
                if (!finger(0, step.finger)) return problem_;
                if (!held_.erase(step.finger))
                    return "finger " + std::to_string(step.finger) + " is not down";
                return {};
            }
            case StepKind::Joystick: {
                if (!count(2, 2)) return usage("X Y");
                if (!number(args_[0], step.x) || !number(args_[1], step.y)) return problem_;
                if (std::abs(step.x) > 1.f || std::abs(step.y) > 1.f)
                    return "'joystick' values must lie in -1..1";
                return {};
            }
            case StepKind::Tap: {
                // The name is the rest of the line: object names may hold blanks ("UI Root").
                step.name = trim(trim(text).substr(word.size()));
                if (step.name.empty()) return "'tap' needs a button's object name";
                return {};
            }
            case StepKind::Type: {
                // The text is the rest of the line, read through its escapes.
                const std::string raw = trim(trim(text).substr(word.size()));
                if (raw.empty()) return "'type' needs the text to type";
                for (std::size_t i = 0; i < raw.size(); ++i) {
                    if (raw[i] != '\\') {
                        step.text += raw[i];
                        continue;
                    }
                    // A backslash at the very end has nothing after it; '\0' stands in for the
                    // missing character and fails the test below, so the line is refused.
                    const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
                    if (next != 's' && next != '#' && next != '\\')
                        return "'type': only \\s (a blank), \\# and \\\\ may follow a backslash";
                    step.text += next == 's' ? ' ' : next;
                    // Steps over the escaped character as well, so that in "\\s" the second
                    // backslash is not taken for the start of a new escape: the result is a
                    // backslash and an 's'.
                    ++i;
                }
                return {};
            }
            case StepKind::Erase: {
                if (!count(0, 1)) return usage("[N]");
                // The count when N is left out; formatStep relies on the same default when it
                // omits a count of 1.
                step.count = 1;
                if (args_.size() == 1 && !whole(args_[0], step.count)) return problem_;
                if (step.count < 1 || step.count > 10000)
                    return "'erase' takes a count of 1 to 10000";
                return {};
            }
            case StepKind::Back:
            case StepKind::FocusLost:
            case StepKind::Dump:
                if (!count(0, 0)) return "'" + word + "' takes no arguments";
                return {};
        }
        return "unknown step '" + word + "'";
    }

  private:
    bool count(std::size_t min, std::size_t max) const {
        return args_.size() >= min && args_.size() <= max;
    }
    std::string usage(const std::string& form) const {
        return "'" + word_ + "' takes " + form + ", got " + std::to_string(args_.size()) +
               " argument" + (args_.size() == 1 ? "" : "s");
    }
    template <class T>
    bool number(const std::string& s, T& out) {
        // from_chars ignores the locale and takes neither leading blanks nor a '+'. The end test
        // refuses trailing characters ("12px"), and isfinite refuses "inf" and "nan", which
        // from_chars itself accepts for floating-point types.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(out)) {
            problem_ = "'" + word_ + "': '" + s + "' is not a number";
            return false;
        }
        return true;
    }
    // A whole number; tooLarge_ tells a number beyond the type's range from a text that is none.
    template <class T>
    bool whole(const std::string& s, T& out) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Set anew on each call, so it speaks for the latest number alone. A number with a minus
        // sign is left out, since the callers' "at most" message would not fit it; it is reported
        // as not a whole number.
        tooLarge_ = ec == std::errc::result_out_of_range && end == s.data() + s.size() &&
                    !s.empty() && s[0] != '-';
        if (ec != std::errc() || end != s.data() + s.size()) {
            problem_ = "'" + word_ + "': '" + s + "' is not a whole number";
            return false;
        }
        return true;
    }
    // The optional finger argument at index i (0 when absent).
    bool finger(std::size_t i, int& out) {
        // Set before the early return, so an absent argument gives finger 0, which is the finger
        // formatStep leaves out.
        out = 0;
        if (args_.size() <= i) return true;
        if (!whole(args_[i], out)) return false;
        if (out < 0 || out > kMaxFinger) {
            problem_ = "finger must be 0 to " + std::to_string(kMaxFinger);
            return false;
        }
        return true;
    }

    std::vector<std::string> args_;
    std::string word_;
    std::string problem_;
    bool tooLarge_ = false;
    // Lives as long as the parser, so one LineParser must serve one script: a second script would
    // start with the fingers the first one left down.
    std::set<int> held_;  // fingers down at this point of the script
};

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// value, whatever the locale, so number() recovers exactly what was recorded. 64 bytes are ample
// for that form.
std::string formatNumber(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// A separate overload, because widening a float to double first would spell out its rounding
// error: 0.1f would be written as 0.10000000149011612 instead of 0.1.
std::string formatNumber(float v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

}  // namespace

std::optional<std::vector<ScriptStep>> parseScript(const std::string& text,
                                                   const std::string& fileName,
                                                   std::string* error) {
    std::vector<ScriptStep> steps;
    LineParser parser;
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before empty and comment lines are skipped, so the number in a message and in
        // step.line matches what an editor shows.
        ++lineNo;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (lineNo == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, 3);
        const std::string body = trim(stripComment(line));
        if (body.empty()) continue;
        ScriptStep step;
        step.line = lineNo;
        if (std::string problem = parser.parse(body, step); !problem.empty()) {
            if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + problem;
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::optional<std::vector<ScriptStep>> loadScript(const std::string& path, std::string* error,
                                                  std::vector<std::string>* runLine) {
    const FileRead read = readWholeFile(path, kInputScriptFile);
    if (!read) {
        if (error) *error = read.error;
        return std::nullopt;
    }
    if (runLine) {
        // Emptied first so that words from an earlier call cannot remain when this script has no
        // such line. The words are filled in before the parse, so the caller has them even when
        // the parse then fails.
        runLine->clear();
        std::istringstream lines(read.bytes);
        for (std::string line; std::getline(lines, line);) {
            // The marker must stand at the very start of the line, and the first match wins.
            // parseScript meets the same line as a comment and skips it. The 6 below is the length
            // of "# run:".
            if (line.rfind("# run:", 0) != 0) continue;
            std::istringstream words(line.substr(6));
            for (std::string w; words >> w;) runLine->push_back(w);
            break;
        }
    }
    return parseScript(read.bytes, path, error);
}

std::string escapeTypedText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Compared as unsigned, because where char is signed the bytes of UTF-8 letters beyond
        // ASCII are negative and would be dropped as control characters. The control test also
        // removes tabs and the like, so a space is the one blank that can reach the isBlank test
        // below.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) continue;
        if (c == '\\' || c == '#')
            (out += '\\') += c;
        else if (isBlank(c) && (i == 0 || i + 1 == text.size()))
            out += "\\s";
        else
            out += c;
    }
    return out;
}

// Writes the form that LineParser::parse reads, leaving out optional arguments that equal the
// parser's defaults: finger 0 and an erase count of 1. A finger step at 10, 20 gives "down 10 20"
// for finger 0 and "down 10 20 2" for finger 2.
std::string formatStep(const ScriptStep& s) {
    std::string out = keywordOf(s.kind);
    auto fingerSuffix = [&] { return s.finger != 0 ? " " + std::to_string(s.finger) : ""; };
    switch (s.kind) {
        case StepKind::Screen:
            out += " " + std::to_string(s.width) + " " + std::to_string(s.height);
            break;
        case StepKind::WaitFrames:
            out += " " + std::to_string(s.frames);
            break;
        case StepKind::WaitSeconds:
            out += " " + formatNumber(s.seconds);
            break;
        case StepKind::Down:
        case StepKind::DownWorld:
        case StepKind::Move:
        case StepKind::MoveWorld:
            out += " " + formatNumber(s.x) + " " + formatNumber(s.y) + fingerSuffix();
            break;
        case StepKind::Up:
            out += fingerSuffix();
            break;
        case StepKind::Joystick:
            out += " " + formatNumber(s.x) + " " + formatNumber(s.y);
            break;
        case StepKind::Tap:
            out += " " + s.name;
            break;
        case StepKind::Type:
            out += " " + escapeTypedText(s.text);
            break;
        case StepKind::Erase:
            if (s.count != 1) out += " " + std::to_string(s.count);
            break;
        case StepKind::Back:
        case StepKind::FocusLost:
        case StepKind::Dump:
            break;
    }
    return out;
}

// ---- ScriptPlayer

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, std::string fileName, float frameTime)
    : steps_(std::move(steps)), fileName_(std::move(fileName)), frameTime_(frameTime) {}

bool ScriptPlayer::beforeFrame(Engine& engine) {
    return run(engine, false);
}

void ScriptPlayer::takeDueDumps(Engine& engine) {
    run(engine, true);
}

// The loop behind both entry points. With dumpsOnly it neither counts down a wait nor moves past a
// step that is not a dump, so a later beforeFrame would go on from the same place; a dump taken
// here is consumed and does not come again.
bool ScriptPlayer::run(Engine& engine, bool dumpsOnly) {
    if (failed()) return false;
    if (wait_ > 0) {
        if (dumpsOnly) return false;
        --wait_;
        return true;  // this frame is one of the wait's: it must run
    }
    bool acted = false;
    while (next_ < steps_.size()) {
        const ScriptStep& step = steps_[next_];
        if (dumpsOnly && step.kind != StepKind::Dump) break;
        // Advanced before the step is applied, so a step is handed out once, even when it fails.
        ++next_;
        if (step.kind == StepKind::WaitFrames || step.kind == StepKind::WaitSeconds) {
            // Seconds become whole frames, rounded up. The small subtraction absorbs float error:
            // with a frame time of 0.02f, 1 second divides to about 50.000001, which would round
            // up to 51 frames; less 1e-4 it gives the 50 intended.
            wait_ = step.kind == StepKind::WaitFrames
                        ? step.frames
                        : static_cast<long>(std::ceil(step.seconds / frameTime_ - 1e-4));
            // For a wait of 3, this call leaves wait_ at 2 and the next two calls take it to 0, so
            // three engine steps run before the call that applies the following steps. A wait of 0
            // frames falls through to the next step within the same frame.
            if (wait_ > 0) {
                --wait_;  // this frame is the first of the wait
                break;
            }
            continue;
        }
        // The result still tells whether earlier steps of this frame acted, since their input has
        // already reached the engine.
        if (!apply(engine, step)) return acted;
        acted = acted || step.kind != StepKind::Dump;
    }
    return acted;
}

bool ScriptPlayer::fail(const ScriptStep& step, const std::string& problem) {
    // A non-empty error_ is what failed() tests, and the colons make it non-empty whatever the
    // problem says. The false returned lets callers write `return fail(...)`.
    error_ = fileName_ + ":" + std::to_string(step.line) + ": " + problem;
    return false;
}

bool ScriptPlayer::apply(Engine& engine, const ScriptStep& step) {
    Input& in = engine.input();
    // Replaces the point by the screen position of a spot on the ground plane (height 0); the
    // step's y holds the world z. The camera is looked up at each step, so the conversion uses the
    // view at the moment the step plays.
    auto worldPoint = [&](Vec2* out) {
        Camera* cam = Camera::main(engine);
        if (!cam)
            return fail(step, std::string("'") + keywordOf(step.kind) +
                                  "' needs an active camera tagged \"MainCamera\"");
        const Vec3 p = cam->worldToScreenPoint(Vec3(step.x, 0.f, step.y));
        *out = Vec2(p.x, p.y);
        return true;
    };
    // Pixels for down and move, axes for the joystick; the _world steps overwrite it through
    // worldPoint and then fall through to the same call as their pixel forms.
    Vec2 at(step.x, step.y);
    switch (step.kind) {
        case StepKind::Screen:
            in.setScreenSize(step.width, step.height);
            break;
        case StepKind::DownWorld:
            if (!worldPoint(&at)) return false;
            [[fallthrough]];
        case StepKind::Down:
            in.fingerDown(step.finger, at);
            break;
        case StepKind::MoveWorld:
            if (!worldPoint(&at)) return false;
            [[fallthrough]];
        case StepKind::Move:
            in.fingerMove(step.finger, at);
            break;
        case StepKind::Up:
            in.fingerUp(step.finger);
            break;
        case StepKind::Joystick:
            in.setJoystick(at);
            break;
        case StepKind::Back:
            in.pressBack();
            break;
        case StepKind::FocusLost:
            in.loseFocus();
            break;
        case StepKind::Dump:
            if (onDump) onDump(step);
            break;
        case StepKind::Tap: {
            // A button is tried first and a text field second; the focus call is not made when the
            // click succeeds. The lookups below change nothing in the outcome, which is a failure
            // by then: they choose the message that best tells why.
            if (engine.ui().clickByName(step.name) || engine.ui().focusByName(step.name)) break;
            GameObject* obj = engine.find(step.name);
            if (!obj) return fail(step, "tap: no active object named '" + step.name + "'");
            if (!obj->getComponent<Button>())
                return fail(step, "tap: '" + step.name + "' has no button or text field");
            return fail(step, "tap: the button '" + step.name +
                                  "' does not react now (switched off or its hit box disabled)");
        }
        case StepKind::Type:
        case StepKind::Erase:
            // Checked when the step plays, because the parser cannot know what has the focus.
            // Typing with no field focused thus stops the script at its line.
            if (!engine.ui().focusedField())
                return fail(step, std::string(keywordOf(step.kind)) +
                                      ": no text field has the focus (tap one first)");
            if (step.kind == StepKind::Type)
                in.typeText(step.text);
            else
                in.eraseText(step.count);
            break;
        case StepKind::WaitFrames:
        case StepKind::WaitSeconds:
            break;
    }
    return true;
}

}  // namespace qb
