#include "state/GamePlayScript.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/prefs.h"

namespace qb {

bool GamePlayScript::isLevelOver = false;
bool GamePlayScript::islevelCompleted = false;
bool GamePlayScript::levelCompleted_stop_movement = false;
bool GamePlayScript::isMoreBtnActive = false;
bool GamePlayScript::isMute = false;
bool GamePlayScript::isTutorial_mode3 = false;
int GamePlayScript::Total_cash = 0;
int GamePlayScript::level_target = 0;
int GamePlayScript::invisiblePowerValue = 0;
int GamePlayScript::allFreezePowerValue = 0;
int GamePlayScript::shieldPowerValue = 0;
int GamePlayScript::gluePowerValue = 0;
int GamePlayScript::noisePowerValue = 0;
int GamePlayScript::extraLifeValue = 0;
int GamePlayScript::noOfTimePowerCollected = 0;
int GamePlayScript::currentGamePlayMoney = 0;
bool GamePlayScript::isJoystick = false;
bool GamePlayScript::isSelectionPrompt = false;
bool GamePlayScript::isTutorial = false;
bool GamePlayScript::isTutCollide = false;
bool GamePlayScript::isTutorial_level2 = false;
bool GamePlayScript::isTutorial_level3 = false;
bool GamePlayScript::isTutMoneyCollider = false;
bool GamePlayScript::iskeyFound = false;
bool GamePlayScript::isComputerTutorial = false;
float GamePlayScript::musicVolume = 0.f;
int GamePlayScript::ShowHighestScore = 0;
int GamePlayScript::Total_Stars = 0;
int GamePlayScript::invisible_power_count = 0;
int GamePlayScript::freeze_power_count = 0;
int GamePlayScript::shield_power_count = 0;
int GamePlayScript::glue_power_count = 0;
int GamePlayScript::noise_power_count = 0;
int GamePlayScript::extra_time_count = 0;
int GamePlayScript::allPowerInOnceCount = 0;

namespace {

// Each saved value is read when present; an absent key gets its default, in memory and in the
// store, so every later reader finds it.
void loadInt(const std::string& key, int& field, int def) {
    PrefStore& p = Prefs();
    if (p.hasKey(key)) {
        field = p.getInt(key);
    } else {
        field = def;
        p.setInt(key, def);
    }
}

void loadFlag(const std::string& key, bool& field, bool def) {
    PrefStore& p = Prefs();
    if (p.hasKey(key)) {
        field = p.getFlag(key);
    } else {
        field = def;
        p.setFlag(key, def);
    }
}

void loadFloat(const std::string& key, float& field, float def) {
    PrefStore& p = Prefs();
    if (p.hasKey(key)) {
        field = p.getFloat(key);
    } else {
        field = def;
        p.setFloat(key, def);
    }
}

}  // namespace

void GamePlayScript::start() {
    isLevelOver = false;
    isMoreBtnActive = false;
    isTutCollide = false;
    isTutMoneyCollider = false;
    isComputerTutorial = false;
    iskeyFound = false;
    noOfTimePowerCollected = 0;
    currentGamePlayMoney = 0;
    allPowerInOnceCount = 0;
    loadSavedState();
    isTutorialCompleted = Prefs().getFlag("isTutorialCompleted");
}

void GamePlayScript::loadSavedState() {
    loadInt("ShowHighestScore", ShowHighestScore, 0);
    loadFlag("isMute", isMute, false);
    loadFloat("musicVolume", musicVolume, 1.f);
    loadFlag("isTutorial", isTutorial, true);
    loadFlag("isTutorial_level2", isTutorial_level2, true);
    loadFlag("isTutorial_level3", isTutorial_level3, true);
    loadFlag("isTutorial_mode3", isTutorial_mode3, true);
    loadFlag("isJoystick", isJoystick, false);
    loadFlag("isSelectionPrompt", isSelectionPrompt, true);
    loadInt("Total_cash", Total_cash, 1000);
    loadInt("invisiblePowerValue", invisiblePowerValue, 0);
    loadInt("allFreezePowerValue", allFreezePowerValue, 0);
    loadInt("extraLifeValue", extraLifeValue, 0);
    loadInt("shieldPowerValue", shieldPowerValue, 0);
    loadInt("gluePowerValue", gluePowerValue, 0);
    loadInt("noisePowerValue", noisePowerValue, 0);
    // The star total defaults to what the level page may already have summed up in this run.
    loadInt("Total_Stars", Total_Stars, Total_Stars);
    bool tutorialsDone = false;
    loadFlag("isTutorialCompleted", tutorialsDone, false);
    loadInt("invisible_power_count", invisible_power_count, 0);
    loadInt("freeze_power_count", freeze_power_count, 0);
    loadInt("shield_power_count", shield_power_count, 0);
    loadInt("glue_power_count", glue_power_count, 0);
    loadInt("extra_time_count", extra_time_count, 0);
    loadInt("noise_power_count", noise_power_count, 0);
    loadInt("allPowerInOnceCount", allPowerInOnceCount, 0);
}

void GamePlayScript::update() {
    PrefStore& p = Prefs();
    // The three mode-1 tutorials done means the tutorials are done; the computer tutorial does
    // not count. Read as plain integers: anything but 1 is "done".
    if (p.getInt("isTutorial") == 1 || p.getInt("isTutorial_level2") == 1 ||
        p.getInt("isTutorial_level3") == 1)
        return;
    isTutorialCompleted = true;
    // Written once: a store write is a synced disk write, too dear for every frame.
    if (!p.getFlag("isTutorialCompleted")) p.setFlag("isTutorialCompleted", true);
}

GamePlayScript* GamePlayScript::onUiRoot(Engine& engine) {
    GameObject* root = engine.find("UI Root");
    return root ? root->getComponent<GamePlayScript>() : nullptr;
}

float GamePlayScript::savedMusicVolume() {
    return Prefs().hasKey("musicVolume") ? Prefs().getFloat("musicVolume") : 1.f;
}

int GamePlayScript::cappedSum(long long a, long long b, int cap) {
    return static_cast<int>(std::clamp(a + b, 0LL, static_cast<long long>(cap)));
}

void GamePlayScript::resetStatics() {
    isLevelOver = islevelCompleted = levelCompleted_stop_movement = isMoreBtnActive = false;
    isMute = isTutorial_mode3 = false;
    Total_cash = level_target = 0;
    invisiblePowerValue = allFreezePowerValue = shieldPowerValue = gluePowerValue =
        noisePowerValue = extraLifeValue = 0;
    noOfTimePowerCollected = currentGamePlayMoney = 0;
    isJoystick = isSelectionPrompt = isTutorial = isTutCollide = false;
    isTutorial_level2 = isTutorial_level3 = isTutMoneyCollider = iskeyFound = false;
    isComputerTutorial = false;
    musicVolume = 0.f;
    ShowHighestScore = Total_Stars = 0;
    invisible_power_count = freeze_power_count = shield_power_count = glue_power_count =
        noise_power_count = extra_time_count = 0;
    allPowerInOnceCount = 0;
}

}  // namespace qb
