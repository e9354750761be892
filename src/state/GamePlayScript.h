#pragma once
// The game state shared by every behaviour: per-level event flags, the money of the level, the
// world freeze, and in-memory mirrors of the saved settings, stocks and counters. The shared fields
// live for the whole run; the power flags are instance fields of the one GamePlayScript on "UI
// Root".
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/shared.h"
#include "state/caught.h"

namespace qb {

// Who holds the world still. Many things freeze the world at once (the intro cover, each panel,
// each tutorial card, pause, the level end), each under its own name; the world moves again only
// when the last one lets go, so closing one panel never unfreezes the world under another.
class FreezeHolders {
  public:
    // Holding twice under one name is one hold; releasing a name that holds nothing does nothing.
    void hold(std::string_view who);
    void release(std::string_view who);
    bool heldBy(std::string_view who) const;
    bool empty() const { return names_.empty(); }
    const std::vector<std::string>& names() const { return names_; }
    bool operator==(const FreezeHolders&) const = default;

  private:
    std::vector<std::string> names_;
};

namespace detail {
// The shared-state check needs a set of holders other than a given one.
template <>
inline FreezeHolders otherThan<FreezeHolders>(const FreezeHolders& v) {
    FreezeHolders other = v;
    other.hold("~");
    return other;
}
}  // namespace detail

class GamePlayScript : public Behaviour {
  public:
    // ---- shared state, in declaration order
    static inline Shared<bool> isLevelOver{false};
    // What caught the burglar first in this level (catchBurglar writes it).
    static inline Shared<CaughtBy> caughtBy{CaughtBy::None};
    // What caught him then, and where it stood (catchBurglar writes it with the cause).
    static inline Shared<Catcher> catcher;
    static inline Shared<bool> islevelCompleted{false};
    // The world freeze: true while anything holds the world still. Written only through
    // holdWorld and releaseWorld, which keep it in step with its holders.
    static inline Shared<bool> levelCompleted_stop_movement{false};
    static inline Shared<FreezeHolders> worldHolders;
    static inline Shared<bool> isMoreBtnActive{false};
    static inline Shared<bool> isMute{false};
    static inline Shared<bool> isTutorial_mode3{false};
    static inline Shared<int> Total_cash{0};
    static inline Shared<int> level_target{0};
    static inline Shared<int> invisiblePowerValue{0};
    static inline Shared<int> allFreezePowerValue{0};
    static inline Shared<int> shieldPowerValue{0};
    static inline Shared<int> gluePowerValue{0};
    static inline Shared<int> noisePowerValue{0};
    static inline Shared<int> extraLifeValue{0};
    static inline Shared<int> noOfTimePowerCollected{0};
    static inline Shared<int> currentGamePlayMoney{0};
    static inline Shared<bool> isJoystick{false};
    static inline Shared<bool> isSelectionPrompt{false};
    static inline Shared<bool> isTutorial{false};
    static inline Shared<bool> isTutCollide{false};
    static inline Shared<bool> isTutorial_level2{false};
    static inline Shared<bool> isTutorial_level3{false};
    static inline Shared<bool> isTutMoneyCollider{false};
    static inline Shared<bool> iskeyFound{false};
    static inline Shared<bool> isComputerTutorial{false};
    static inline Shared<float> musicVolume{0.f};
    static inline Shared<int> ShowHighestScore{0};
    static inline Shared<int> Total_Stars{0};
    static inline Shared<int> invisible_power_count{0};
    static inline Shared<int> freeze_power_count{0};
    static inline Shared<int> shield_power_count{0};
    static inline Shared<int> glue_power_count{0};
    static inline Shared<int> noise_power_count{0};
    static inline Shared<int> extra_time_count{0};
    static inline Shared<int> allPowerInOnceCount{0};

    // ---- instance fields: the running powers
    bool isInvisiblePowerValueStart = false;
    bool isAllFreezePowerValueStart = false;
    bool isShieldPowerValueStart = false;
    bool isGluePowerValueStart = false;
    bool isNoisePowerValueStart = false;
    bool isComputerHackPowerValueStart = false;
    float isComputerHackPowerAmount = 0.f;
    bool isTutorialCompleted = false;

    void start() override;
    void update() override;

    // The world freeze by holder name.
    static void holdWorld(std::string_view who);
    static void releaseWorld(std::string_view who);
    static void setWorldHeld(std::string_view who, bool held) {
        held ? holdWorld(who) : releaseWorld(who);
    }
    // A new scene: whatever held the world in the last one is gone with it.
    static void releaseWorldAll();

    // The GamePlayScript on "UI Root", or null.
    static GamePlayScript* onUiRoot(Engine& engine);
    // The saved "musicVolume", or its default 1.0 while no start-up has saved it yet.
    static float savedMusicVolume();
    // Reads every saved value into its mirror, writing the default of each absent key. The
    // start-up runs it; the boot scene runs it too, so the menus and the first level find the
    // defaults in place.
    static void loadSavedState();

    // Cash and stocks never grow past these, so no sum can overflow and every label has room.
    static constexpr int kMaxCash = 999'999'999;
    static constexpr int kMaxStock = 9'999;
    // Use counters stop at the largest stored integer instead of wrapping to negative.
    static constexpr int kMaxCount = std::numeric_limits<int>::max();
    // a + b, kept within 0..cap.
    static int cappedSum(long long a, long long b, int cap);
    // The stored "Total_cash" with `amount` added, kept within 0..kMaxCash. A stored value outside
    // that range (written by something else) is logged and taken as the nearest end of it.
    static int cashPlus(long long amount);
};

}  // namespace qb
