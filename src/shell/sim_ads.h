#pragma once
// The headless runner's ad part: the ad engine in every run, its answers paced (sim.reply_frames),
// and the report's "ad_events" and "ads" fields.
#include "platform/sim.h"

namespace qb {
SimExtension adsSimExtension();
void registerAdsSimExtension();
}  // namespace qb
