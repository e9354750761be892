#pragma once
// The publisher's ad server: the three configuration posts, the blank check, and the grammar of
// their replies. The server's base address, the game's app id and the blank-check marker are
// settings ([ads] in assets/settings.toml).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb {

inline constexpr const char* kBannerPath = "/sdk/banner.aspx";
inline constexpr const char* kInterPath = "/sdk/inter.aspx";
inline constexpr const char* kRewardPath = "/sdk/reward.aspx";
inline constexpr const char* kBlankCheckPath = "/android/jsads1.aspx";

// A reply piece read as a decimal integer: optional white space around an optional sign and at
// least one digit, within 32 bits.
std::optional<int> parseCode(std::string_view text);

// Banner and video replies: codes joined by "#"; the first piece that is no number ends the list,
// the codes before it stay.
std::vector<int> parseCodeList(std::string_view reply);

// Interstitial replies: the list, "~", the slot type. The type is the text after the last "~"; the
// list the text before the first "~". Without a "~", or with a type that is no number, the list
// stays empty; a reply that is one bare number is taken as the type.
struct InterReply {
    std::vector<int> list;
    std::optional<int> type;  // none: the slot type keeps its value
};
InterReply parseInterReply(std::string_view reply);

// Keeps the codes `accepted` holds, in their order, repeats included.
std::vector<int> filterCodes(const std::vector<int>& codes, const std::vector<int>& accepted);

// What the engine tells the server about the game and the device, sent as the form of every
// configuration post in this order: id, AppId, appver, osver, model, appname, language.
struct DeviceValues {
    std::string deviceId;  // a random id made once per installation
    std::string appid;
    std::string versionName;
    std::string osVersion;
    std::string model;
    std::string appname;
    std::string language;
};
std::vector<std::pair<std::string, std::string>> configurationForm(const DeviceValues& v);

// The values of this installation: the install id from the preference store (made on first use),
// the app id from the settings and the rest from the system.
DeviceValues readDeviceValues();

}  // namespace qb

namespace qb {
// Whether the device has a network connection (Device::internetReachable).
bool deviceOnline();
}  // namespace qb
