/*
 * Keeps settings in three layers of dotted keys, where command-line overrides win over the user's
 * file and that over the defaults. loadDefaults has to run first: its table fixes which keys
 * exist, which type each one has and which are secret, and both loadUser and applyOverrides check
 * against it. A bad entry is logged and dropped while the rest of its source stays in use. Secrets
 * stay outside the layers: they come from the environment or the user's file and are read through
 * getSecret alone. extractSettingsArgs takes the settings options out of the program's arguments
 * and gathers overrides in the form applyOverrides expects.
 */
#include "platform/settings.h"

#include <toml++/toml.h>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/asset_root.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/user_dirs.h"

namespace qb {
namespace {

constexpr const char* kOnCommandLine = "on the command line";
// The defaults shipped are some 6 KB; a player's own file holds a few lines.
constexpr FileKind kSettingsFile{"settings file", 1u << 20};

// Integers are held as 64 bits but handed out as int by getInt, so a value such as 3000000000 has
// to be caught instead of being cut down.
bool fitsInt(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The parser quotes pieces of the file in its messages ("saw 'h'"); in a file that may hold
// secrets those pieces are cut out. The line and column still say where the fault is.
std::string withoutQuotedText(std::string_view text) {
    // Each quote mark flips the state, and the text between two marks gives way to dots: "saw 'h'
    // here" becomes "saw '...' here". If a quote is never closed, everything after it is dropped.
    std::string out;
    bool quoted = false;
    for (char c : text) {
        if (c == '\'') {
            out += quoted ? "...'" : "'";
            quoted = !quoted;
        } else if (!quoted) {
            out += c;
        }
    }
    return out;
}

// Parses path; false (with one log line when it should exist or is broken) when there is
// nothing to use.
bool parseFile(const std::string& path, bool mustExist, bool mayHoldSecrets, toml::table& out) {
    const FileRead read = readWholeFile(path, kSettingsFile);
    // Tested ahead of the general failure, so that an absent file that need not exist is passed
    // over without a log line.
    if (read.missing) {
        if (mustExist) logLine("settings: " + path + " not found; its settings are not used");
        return false;
    }
    if (!read) {
        logLine("settings: " + read.error + "; its settings are not used");
        return false;
    }
    try {
        // Assigned only when the whole file parsed; on a syntax error parse throws and `out` keeps
        // what it had.
        out = toml::parse(read.bytes, path);
    } catch (const toml::parse_error& err) {
        logLine("settings: " + path + " is not valid TOML at line " +
                std::to_string(err.source().begin.line) + ", column " +
                std::to_string(err.source().begin.column) + ": " +
                (mayHoldSecrets ? withoutQuotedText(err.description())
                                : std::string(err.description())) +
                "; nothing in it is used");
        return false;
    }
    return true;
}

// Calls leaf(key, node) for every value that is not a table, with dotted keys.
template <typename Fn>
void forEachLeaf(const toml::table& table, const std::string& prefix, Fn&& leaf) {
    // Tables are entered recursively and add their name to the prefix, so `volume` under [audio]
    // arrives as "audio.volume". An array counts as a leaf, and an empty table gives no call.
    for (auto&& [k, node] : table) {
        const std::string key =
            prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        if (const toml::table* sub = node.as_table())
            forEachLeaf(*sub, key, leaf);
        else
            leaf(key, node);
    }
}

// Integers and floating-point numbers stay distinct types here: 1 and 1.0 give different
// alternatives, and accept decides whether one may stand for the other. Arrays, dates and times
// give nullopt.
template <typename Value>
std::optional<Value> toValue(const toml::node& node) {
    if (auto v = node.as_integer()) return Value{v->get()};
    if (auto v = node.as_floating_point()) return Value{v->get()};
    if (auto v = node.as_boolean()) return Value{v->get()};
    if (auto v = node.as_string()) return Value{v->get()};
    return std::nullopt;
}

const char* typeName(std::size_t index) {
    // Indexed by the variant's index(), so the order must follow the alternatives of
    // Settings::Value, and a new alternative needs a name here.
    static const char* names[] = {"a 32-bit integer", "a number", "true or false", "a string"};
    return names[index];
}

}  // namespace

bool Settings::loadDefaults(const std::string& path) {
    // Cleared before the file is read, so after a failed load no defaults remain and accept
    // refuses each key as unknown.
    defaults_.clear();
    secretKeys_.clear();
    toml::table table;
    if (!parseFile(path, true, false, table)) return false;
    if (const toml::node* secrets = table.get("secret_keys")) {
        const toml::array* list = secrets->as_array();
        if (list) {
            for (const toml::node& item : *list)
                if (auto name = item.value<std::string>()) secretKeys_.insert(*name);
        }
        // Items that are not strings are not inserted, so the sizes differ: a list of three with
        // one number in it leaves two names. The good names still count as secret after the log
        // line.
        if (!list || secretKeys_.size() != list->size())
            logLine("settings: secret_keys in " + path + " must be a list of key names");
        // Taken out so that the list itself does not turn up as a setting. It has to be read
        // before the walk below, which asks isSecret for each key.
        table.erase("secret_keys");
    }
    forEachLeaf(table, "", [&](const std::string& key, const toml::node& node) {
        const auto value = toValue<Value>(node);
        if (isSecret(key))
            logLine("settings: secret key \"" + key + "\" must have no value in " + path +
                    "; ignored");
        else if (!value)
            logLine("settings: key \"" + key + "\" in " + path +
                    " has an unsupported type; ignored");
        else
            defaults_[key] = *value;
    });
    return true;
}

bool Settings::loadUser(const std::string& path, bool mustExist) {
    user_.clear();
    userSecrets_.clear();
    std::error_code ec;
    // No user file is the normal case: nothing to override.
    if (!mustExist && !std::filesystem::exists(path, ec)) return true;
    toml::table table;
    if (!parseFile(path, mustExist, true, table)) return false;
    bool allTaken = true;
    forEachLeaf(table, "", [&](const std::string& key, const toml::node& node) {
        const auto value = toValue<Value>(node);
        // Secrets branch off before accept, which would call them unknown, since loadDefaults
        // never stores a value for them. They go into a map of their own that find does not
        // search, and the log line names the key without its value.
        if (isSecret(key)) {
            if (value && std::holds_alternative<std::string>(*value)) {
                userSecrets_[key] = std::get<std::string>(*value);
            } else {
                logLine("settings: secret key \"" + key + "\" in " + path +
                        " must be a string; ignored");
                allTaken = false;
            }
            return;
        }
        if (const auto taken = accept(key, value, "in " + path))
            user_[key] = *taken;
        else
            allTaken = false;
    });
    // False means that at least one entry was dropped; the others are in force all the same.
    return allTaken;
}

// The check shared by the user's file and the command line: returns the value to store, or logs
// one line and returns nullopt. An empty `value` stands for text or a node that could not be read
// as a setting, and is reported as having the wrong type.
std::optional<Settings::Value> Settings::accept(const std::string& key,
                                                const std::optional<Value>& value,
                                                const std::string& source) const {
    const auto it = defaults_.find(key);
    if (it == defaults_.end()) {
        logLine("settings: unknown key \"" + key + "\" " + source + "; ignored");
        return std::nullopt;
    }
    // The default's type decides. With a default of 0.5 an integer 1 is taken as 1.0, but with a
    // default of 2 a value of 2.5 is refused. An integer outside the range of int also ends at the
    // log line, although its type matches.
    const std::size_t want = it->second.index();
    if (value && value->index() == want) {
        if (const auto* i = std::get_if<std::int64_t>(&*value); !i || fitsInt(*i)) return value;
    } else if (value && std::holds_alternative<double>(it->second) &&
               std::holds_alternative<std::int64_t>(*value)) {
        return Value{static_cast<double>(std::get<std::int64_t>(*value))};
    }
    logLine("settings: key \"" + key + "\" " + source + " must be " + typeName(want) + "; ignored");
    return std::nullopt;
}

// Adds to the overrides already present instead of clearing them, and a key given twice keeps the
// later value that was accepted.
bool Settings::applyOverrides(const std::vector<std::string>& items) {
    bool allTaken = true;
    for (const std::string& item : items) {
        // Split at the first '=', so the value may contain more of them: "store.path=a=b" sets
        // store.path to "a=b". An item that starts with '=' has no key and is refused.
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            logLine("settings: override \"" + item.substr(0, eq) + "\" " + kOnCommandLine +
                    " must have the form section.key=value; ignored");
            allTaken = false;
            continue;
        }
        const std::string key = item.substr(0, eq);
        const std::string text = item.substr(eq + 1);
        if (isSecret(key)) {
            // A command line is visible to every user of the machine.
            logLine("settings: secret key \"" + key + "\" is not taken " + kOnCommandLine +
                    "; set it in the environment or the user settings file");
            allTaken = false;
            continue;
        }
        // The text is read as the type of the key's default, so strings need no quotes.
        std::optional<Value> value;
        // For an unknown key the value stays empty, and accept then reports the key and not the
        // value.
        if (const auto it = defaults_.find(key); it != defaults_.end()) {
            const char* first = text.data();
            const char* last = text.data() + text.size();
            if (std::holds_alternative<std::string>(it->second)) {
                value = text;
            } else if (std::holds_alternative<bool>(it->second)) {
                if (text == "true" || text == "false") value = text == "true";
            } else {
                std::int64_t i = 0;
                double d = 0;
                // The whole text must be consumed, so "2.5" for an integer default leaves the
                // value empty and is refused. For a floating-point default, "5" is read as an
                // integer first and accept turns it into 5.0.
                if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last)
                    value = i;
                else if (std::holds_alternative<double>(it->second))
                    if (auto r2 = std::from_chars(first, last, d);
                        r2.ec == std::errc() && r2.ptr == last)
                        value = d;
            }
        }
        if (const auto taken = accept(key, value, kOnCommandLine))
            overrides_[key] = *taken;
        else
            allTaken = false;
    }
    return allTaken;
}

const Settings::Value* Settings::find(const std::string& key) const {
    // The order of this list is the precedence: the first layer that has the key wins. The pointer
    // returned leads into that layer, so it must not be kept across a reload.
    for (const Layer* layer : {&overrides_, &user_, &defaults_})
        if (const auto it = layer->find(key); it != layer->end()) return &it->second;
    return nullptr;
}

bool Settings::has(const std::string& key) const {
    return find(key) != nullptr;
}

int Settings::getInt(const std::string& key, int fallback) const {
    const Value* v = find(key);
    const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr;
    // The range is tested again because loadDefaults stores integers without passing them through
    // accept. A floating-point value gives the fallback, even 2.0.
    return i && fitsInt(*i) ? static_cast<int>(*i) : fallback;
}

float Settings::getFloat(const std::string& key, float fallback) const {
    const Value* v = find(key);
    if (const auto* d = v ? std::get_if<double>(v) : nullptr) return static_cast<float>(*d);
    // A default written without a decimal point is held as an integer, so a float setting has to
    // be readable from one too.
    if (const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr) return static_cast<float>(*i);
    return fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    const Value* v = find(key);
    const auto* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    const Value* v = find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : fallback;
}

std::string Settings::getSecret(const std::string& key, const std::string& envVar) const {
    // The environment wins over the user's file. A variable that is set but empty counts as not
    // set, and with neither source the result is an empty string.
    if (const char* env = std::getenv(envVar.c_str()); env && env[0]) return env;
    const auto it = userSecrets_.find(key);
    return it != userSecrets_.end() ? it->second : std::string();
}

// Takes the settings options out of `args` and leaves the other arguments there in their order:
// {"--set", "a.b=1", "play"} gives one override and leaves {"play"}. A missing value clears `ok`,
// but the scan goes on, so each such option is logged.
SettingsArgs extractSettingsArgs(std::vector<std::string>& args) {
    SettingsArgs out;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string option;
        std::string value;
        bool hasValue = false;
        // Matching the full name or the name plus '=' keeps "--settings=x" from being taken for
        // "--set". The index moves on past a separate value, while `arg` still refers to the
        // option itself, so the remaining names are compared with the option and not with its
        // value.
        for (const char* name : {"--set", "--settings", "--prefs"}) {
            const std::string n = name;
            if (arg == n) {
                option = n;
                hasValue = i + 1 < args.size();
                if (hasValue) value = args[++i];
            } else if (arg.starts_with(n + "=")) {
                option = n;
                hasValue = true;
                value = arg.substr(n.size() + 1);
            }
        }
        if (option.empty()) {
            rest.push_back(arg);
        } else if (!hasValue) {
            logLine("settings: " + option + " needs a value");
            out.ok = false;
        } else if (option == "--set") {
            out.overrides.push_back(value);
        } else if (option == "--settings") {
            out.userFile = value;
        } else {
            // Only a short form of an override: "--prefs P" equals "--set store.path=P", so it
            // meets the same checks in applyOverrides, and the later of the two wins.
            out.overrides.push_back("store.path=" + value);
        }
    }
    args = std::move(rest);
    return out;
}

std::string defaultSettingsPath() {
    return assetPath("settings.toml");
}

std::string userSettingsPath() {
    return userDataFile("XDG_CONFIG_HOME", ".config", "settings.toml");
}

}  // namespace qb
