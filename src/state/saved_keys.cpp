#include "state/saved_keys.h"

namespace qb {

const std::vector<SavedKey>& savedKeys() {
    using K = SavedKind;
    static const std::vector<SavedKey> keys = {
        {"ShowHighestScore", K::Int},
        {"isMute", K::Flag},
        {"musicVolume", K::Float},
        {"isTutorial", K::Flag},
        {"isTutorial_level2", K::Flag},
        {"isTutorial_level3", K::Flag},
        {"isTutorial_mode3", K::Flag},
        {"isJoystick", K::Flag},
        {"isSelectionPrompt", K::Flag},
        {"Total_cash", K::Int},
        {"invisiblePowerValue", K::Int},
        {"allFreezePowerValue", K::Int},
        {"extraLifeValue", K::Int},
        {"shieldPowerValue", K::Int},
        {"gluePowerValue", K::Int},
        {"noisePowerValue", K::Int},
        {"Total_Stars", K::Int},
        {"isTutorialCompleted", K::Flag},
        {"invisible_power_count", K::Int},
        {"freeze_power_count", K::Int},
        {"shield_power_count", K::Int},
        {"glue_power_count", K::Int},
        {"extra_time_count", K::Int},
        {"noise_power_count", K::Int},
        {"allPowerInOnceCount", K::Int},
        {"isLevelUnock1", K::FlagArray},
        {"isLevelUnock2", K::FlagArray},
        {"isLevelUnock3", K::FlagArray},
        {"NoOfStars_1", K::IntArray},
        {"NoOfStars_2", K::IntArray},
        {"NoOfStars_3", K::IntArray},
        {"isPrivacyPolicy", K::Flag},
        {"rateus", K::Int},
    };
    return keys;
}

}  // namespace qb
