#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace qb {

// The game's settings, in three layers, later ones winning:
//   1. the defaults file in the repository (assets/settings.toml), which lists every key;
//   2. the per-user file ($XDG_CONFIG_HOME/quobblet/settings.toml or ~/.config/...);
//   3. command-line overrides "section.key=value" (--set).
// Keys are "section.key". The user file and the command line may only set keys the defaults
// file has, with a value of the same type (an integer is accepted for a float); anything else
// is ignored with one log line naming the key and where it came from. Load the defaults first.
//
// Secrets (the mail password) are never in the defaults file. The defaults file names them in
// its top-level `secret_keys` array; their values come from the environment or the user file
// only, are read with getSecret(), and are never logged. No log line of this module prints a
// value at all.
class Settings {
  public:
    // Replaces the defaults layer. A missing or broken file logs one line and leaves no
    // defaults, so every getter returns the fallback its caller gives.
    bool loadDefaults(const std::string& path);
    // Replaces the user layer. A missing file is normal (no user settings) unless mustExist,
    // as for a file named on the command line. A broken file logs one line with the parse
    // error's position and contributes nothing.
    bool loadUser(const std::string& path, bool mustExist = false);
    // Adds "section.key=value" items on top of everything else; false if any was rejected.
    bool applyOverrides(const std::vector<std::string>& items);

    bool has(const std::string& key) const;
    // A key that is absent, or holds another type, returns the fallback.
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // The environment variable envVar when it is set and not empty, else the user file's
    // value of key, else "".
    std::string getSecret(const std::string& key, const std::string& envVar) const;
    bool isSecret(const std::string& key) const { return secretKeys_.count(key) > 0; }

  private:
    using Value = std::variant<std::int64_t, double, bool, std::string>;
    using Layer = std::map<std::string, Value>;

    const Value* find(const std::string& key) const;
    // Checks one value of the user file or command line against the defaults: the value to
    // keep, or nullopt after one log line naming the key and source ("in FILE", "on the
    // command line").
    // value is nullopt when it was of no supported type.
    std::optional<Value> accept(const std::string& key, const std::optional<Value>& value,
                                const std::string& source) const;

    Layer defaults_;
    Layer user_;
    Layer overrides_;
    std::map<std::string, std::string> userSecrets_;
    std::set<std::string> secretKeys_;
};

// What extractSettingsArgs() took from a command line.
struct SettingsArgs {
    std::string userFile;                // --settings FILE (empty: the default user file)
    std::vector<std::string> overrides;  // --set section.key=value, and --prefs PATH as store.path
    bool ok = true;                      // false when an option lacked its value (logged)
};

// Removes "--set X", "--settings FILE" and "--prefs PATH" (also in the "--opt=value" form)
// from args, leaving every other argument in order.
SettingsArgs extractSettingsArgs(std::vector<std::string>& args);

// settings.toml in the asset root (asset_root.h).
std::string defaultSettingsPath();
// settings.toml in the app's data folder where the front end set one (user_dirs.h), else
// $XDG_CONFIG_HOME/quobblet/settings.toml, else $HOME/.config/quobblet/settings.toml, else "".
std::string userSettingsPath();

// The game's settings; on first use loads defaultSettingsPath() and userSettingsPath(). A
// program with a command line then calls loadUser(args.userFile, true) when one was given and
// applyOverrides(args.overrides).
Settings& gameSettings();

}  // namespace qb
