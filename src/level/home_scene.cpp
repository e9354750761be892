// A plain "home" scene: the safe landing place of the level flow (home buttons, the next button
// after a mode's last level, a level that could not be loaded).
#include <string>

#include "level/level_controller.h"
#include "level/scenes.h"
#include "menus/achievements.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"
#include "state/game_constants.h"

namespace qb {

namespace {

// The level the play button starts: the first level of a mode that the next button just opened,
// otherwise the last unlocked level of the highest mode that has one.
std::pair<int, int> levelToPlay() {
    if ((level_controller::isNextModeOpen && load_levels::current_mode == 2) ||
        (level_controller::isNextModeOpen3 && load_levels::current_mode == 3))
        if (load_levels::currentLevel == 1) return {load_levels::current_mode, 1};
    for (int mode = kModeCount; mode >= 1; --mode) {
        const auto& table = *load_levels::unlockTable(mode);
        for (int i = 17; i >= 0; --i)
            if (table[i]) return {mode, i + 1};
    }
    return {1, 1};
}

std::string levelText(std::pair<int, int> ml) {
    return "Mode " + std::to_string(ml.first) + "  -  Level " + std::to_string(ml.second);
}

class home_landing : public Behaviour {
  public:
    void awake() override {
        defineMethod("play_btn", [this] { play_btn(); });
        defineMethod("score_btn", [] { score_btn(); });
        defineMethod("achievement_btn", [] { achievement_btn(); });
    }
    void start() override {
        load_levels::loadTables();
        if (GameObject* l = engine().find("level_lbl"))
            l->getComponent<Label>()->setText(levelText(levelToPlay()));
        load_levels::chk_achievements();
    }

  private:
    void play_btn() {
        load_levels::loadTables();
        const auto [mode, level] = levelToPlay();
        load_levels::current_mode = mode;
        load_levels::currentLevel = level;
        load_levels::isLevelBtnPressed_mode1 = true;
        engine().loadScene(kGameplayScene);
    }
};

}  // namespace

void registerHomeScene(Engine& engine) {
    engine.registerScene(kHomeScene, [](Engine& e) {
        GameObject* root = e.createObject("home_root");
        root->addComponent<home_landing>();
        makeSprite(e, root, "bg", anchor::kCentre, Vec2(0.f), Vec2(2400.f, 480.f), "black",
                   Color{0.08f, 0.09f, 0.14f, 1.f});
        GameObject* title =
            makeLabel(e, root, "title", anchor::kCentre, Vec2(0.f, 90.f), Vec2(500.f, 90.f),
                      "Quobblet", 72.f, Color{1.f, 0.80f, 0.26f, 1.f});
        title->getComponent<Label>()->bold = true;
        makeLabel(e, root, "level_lbl", anchor::kCentre, Vec2(0.f, 10.f), Vec2(400.f, 36.f), "",
                  24.f, Color{0.70f, 0.75f, 0.86f, 1.f});
        GameObject* play = makeButton(e, root, "play_btn", anchor::kCentre, Vec2(0.f, -80.f),
                                      Vec2(220.f, 72.f), root, "play_btn", "button", "Play");
        play->getComponent<Sprite>()->color = Color{0.30f, 0.72f, 0.42f, 1.f};
        // The game services: the achievements and the leaderboard.
        const Color servicesColour{0.26f, 0.34f, 0.56f, 1.f};
        for (GameObject* b :
             {makeButton(e, root, "achievement_btn", anchor::kBottomRight, Vec2(-200.f, 50.f),
                         Vec2(140.f, 56.f), root, "achievement_btn", "button", "Trophies"),
              makeButton(e, root, "score_btn", anchor::kBottomRight, Vec2(-70.f, 50.f),
                         Vec2(110.f, 56.f), root, "score_btn", "button", "Best")})
            b->getComponent<Sprite>()->color = servicesColour;
    });
}

}  // namespace qb
