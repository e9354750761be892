#pragma once
// A scene with the rate-us panel, the home menu's two pages (hidden) and the feedback box, for the
// tests of the feedback box.
#include <string>

#include "menus/rateUs_feedBack.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_build.h"

namespace qb::test {

struct FeedbackScene {
    Ref<GameObject> ratePanel, homePage, levelPage, box;

    // Registers the scene under name and loads it.
    void load(Engine& e, const std::string& name) {
        e.registerScene(name, [this](Engine& e) {
            ratePanel =
                makeWidget(e, nullptr, {.name = "Panel_rate_us", .size = Vec2(600.f, 400.f)});
            homePage = makeWidget(e, nullptr, {.name = "home_pg", .size = Vec2(800.f)});
            levelPage = makeWidget(e, nullptr, {.name = "level_pg", .size = Vec2(800.f)});
            homePage->setActive(false);
            levelPage->setActive(false);
            box = makeFeedbackBox(e, nullptr, ratePanel.get());
            behaviour()->home_pg = homePage.get();
            behaviour()->level_pg = levelPage.get();
        });
        e.loadSceneNow(name);
    }
    rateUs_feedBack* behaviour() const { return box->getComponent<rateUs_feedBack>(); }
    // Shows the rate-us panel and the box over it, as the rate-us flow does after a low rating,
    // with text typed into the field (nullptr: the field untouched, showing the placeholder).
    void open(const char* text) const {
        ratePanel->setActive(true);
        box->setActive(true);
        label()->text = text ? text : kFeedbackPlaceholder;
    }
    Label* label() const {
        return box->transform().find("Panel/mail_box/Label")->gameObject().getComponent<Label>();
    }
    GameObject* warning() const {
        return &box->transform().find("Panel/rate_submit/feedBackText")->gameObject();
    }
};

}  // namespace qb::test
