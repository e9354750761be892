#pragma once
// The game's calls into its host activity (kHostActivityClass, platform/host_activity.h), through
// the activity instance in its static field "ctx". Each returns "" when the call ran, else the
// error, which ends the caller's step. The method names are spelled as the activity declares them.
#include <string>

namespace qb::host {

// The publisher's application id, when the boot scene starts.
std::string set_AppId(const std::string& appId);
// Removes the activity's splash view; harmless when none is shown.
std::string hideSplashView();
// Prepares the activity's own interstitial, once, when the ad engine is made.
std::string IntializeIntertital();
// Loads and shows the activity's interstitial; the ad engine alternates the switch.
std::string loadInterstital(bool alternate);
// Places the activity's banner: position 1 top, 0 bottom; the second value is always 0.
std::string setAdLayout(int position, int zero);
// Hides (true) or shows (false) the activity's banner.
std::string hideAds(bool hide);

}  // namespace qb::host
