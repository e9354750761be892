/*
 * Reads the short text replies that configure the ads and gathers the device values that go with a
 * request. Codes are separated by '#', and a '~' sets a list apart from the type after it; all of
 * it comes down to parseCode, which yields no value for malformed text. readDeviceValues fills the
 * values that configurationForm lays out as named fields.
 */
#include "ads/ad_server.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <random>

#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/settings.h"

namespace qb {
namespace {

// Where the install id is kept; made only once the player has agreed to the privacy notice.
constexpr const char* kInstallIdKey = "adInstallId";

std::string_view trim(std::string_view s) {
    // The cast is needed because isspace is undefined for negative char values.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::string newInstallId() {
    std::random_device rd;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[nibble(rd)];
    return id;
}

}  // namespace

std::optional<int> parseCode(std::string_view text) {
    text = trim(text);
    // from_chars does not take a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Refuses numbers too large for int as well as trailing characters, as in "12x".
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::vector<int> parseCodeList(std::string_view reply) {
    std::vector<int> codes;
    for (;;) {
        const std::size_t hash = reply.find('#');
        const auto code = parseCode(reply.substr(0, hash));
        // The first piece that is not a number ends the list and keeps what came before: "6#4#x#1"
        // gives 6 and 4.
        if (!code) break;
        codes.push_back(*code);
        if (hash == std::string_view::npos) break;
        reply.remove_prefix(hash + 1);
    }
    return codes;
}

InterReply parseInterReply(std::string_view reply) {
    InterReply r;
    const std::size_t last = reply.rfind('~');
    if (last == std::string_view::npos) {
        r.type = parseCode(reply);
        return r;
    }
    r.type = parseCode(reply.substr(last + 1));
    // "6#4~1" gives type 1 and the list 6, 4. Without a valid type the list stays empty.
    if (r.type) r.list = parseCodeList(reply.substr(0, reply.find('~')));
    return r;
}

// Keeps the order, which is the order of preference, and any repeats.
std::vector<int> filterCodes(const std::vector<int>& codes, const std::vector<int>& accepted) {
    std::vector<int> kept;
    for (int c : codes)
        if (std::find(accepted.begin(), accepted.end(), c) != accepted.end()) kept.push_back(c);
    return kept;
}

std::vector<std::pair<std::string, std::string>> configurationForm(const DeviceValues& v) {
    return {{"id", v.deviceId},      {"AppId", v.appid}, {"appver", v.versionName},
            {"osver", v.osVersion},  {"model", v.model}, {"appname", v.appname},
            {"language", v.language}};
}

// The first call also creates and stores the install id. The player's agreement is not checked
// here, so the caller must have it already.
DeviceValues readDeviceValues() {
    DeviceValues v;
    PrefStore& p = prefStore();
    v.deviceId = p.getString(kInstallIdKey);
    if (v.deviceId.empty()) {
        v.deviceId = newInstallId();
        p.setString(kInstallIdKey, v.deviceId);
    }
    v.appid = gameSettings().getString("ads.app_id");
    v.versionName = QB_VERSION;
    const Device& device = Device::get();
    v.osVersion = device.osDescription();
    v.model = device.model();
    v.appname = "Quobblet";
    v.language = device.systemLanguage();
    return v;
}

}  // namespace qb

namespace qb {
bool deviceOnline() {
    return Device::get().internetReachable();
}
}  // namespace qb
