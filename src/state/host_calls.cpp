/*
 * Each function passes its arguments to the one HostActivity object and returns that call's string
 * unchanged. The quoted name selects the host method at run time, so renaming it here alone would
 * still compile.
 */
#include "state/host_calls.h"

#include "platform/host_activity.h"

namespace qb::host {

std::string set_AppId(const std::string& appId) {
    return HostActivity::get().call("set_AppId", {appId});
}
std::string hideSplashView() {
    return HostActivity::get().call("hideSplashView", {});
}
std::string IntializeIntertital() {
    return HostActivity::get().call("IntializeIntertital", {});
}
std::string loadInterstital(bool alternate) {
    return HostActivity::get().call("loadInterstital", {alternate});
}
std::string setAdLayout(int position, int zero) {
    return HostActivity::get().call("setAdLayout", {position, zero});
}
std::string hideAds(bool hide) {
    return HostActivity::get().call("hideAds", {hide});
}

}  // namespace qb::host
