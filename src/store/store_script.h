#pragma once
// The power shop on "store_panel": six pages, one power each, paged with next and back; every
// power costs 500 cash and a buy adds one to its stock. Short cash shows the sorry prompt and
// changes nothing; a stock at its cap shows the item-owned prompt and changes nothing.
#include <array>
#include <string>

#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class store_script : public Behaviour {
  public:
    static constexpr int kPrice = 500;

    // One page of the shop, in paging order.
    struct Page {
        const char* page;      // the page object
        const char* stockKey;  // saved stock, mirrored in the GamePlayScript static of that name
        const char* buy;       // buy handler
        const char* next;      // next handler, "" on the last page
        const char* back;      // back handler, "" on the first page
        const char* title;     // shown on the page
        const char* about;
        const char* icon;
    };
    static const std::array<Page, 6>& pages();

    Ref<GameObject> double_powerUp, freeze_powerUP, hide_camera_power_up, extra_life_power_up,
        laser_range_power_up, noise_power_up, total_cash_lbl, sryPrompt, itemOwnedPrompt;
    Ref<Animator> sryPrompt_anim, itemOwnedPrompt_anim;

    void awake() override;
    void start() override;

  private:
    GameObject* pageObject(int index) const;
    void showPage(int index, bool clickSound);
    void buy(int index);
    void refreshLabels();
    void sryNoBtn();
    void itemOwned_okbtn();
    Routine sryNoExit_coroutine();
    Routine itemOwnedExit_coroutine();
};

// Builds "store_panel" with its pages and prompts under parent; its close button calls
// `closeMethod` on `closeTarget`. The panel starts shown; its owner hides it.
GameObject* buildStorePanel(Engine& e, GameObject* parent, GameObject* closeTarget,
                            const std::string& closeMethod, int depth);

}  // namespace qb
