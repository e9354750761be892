/*
 * Builds the prompts, then one kept-alive "AdEngine" object carrying both ad behaviours; finding
 * that object by name is what makes a repeat call return before building anything.
 */
#include "ads/ads.h"

#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/loadingScript.h"
#include "platform/engine.h"

namespace qb {

GameObject* installAds(Engine& engine) {
    if (GameObject* existing = engine.find("AdEngine")) return existing;
    makeAdPrompts(engine);
    GameObject* obj = engine.createObject("AdEngine");
    engine.dontDestroyOnLoad(obj);
    auto* reward = obj->addComponent<AdCoVideoAdCalling>();
    reward->VideoAddCongoPrompt = makeRewardPrompt(engine, obj);
    obj->addComponent<AdEngine>();
    return obj;
}

}  // namespace qb
