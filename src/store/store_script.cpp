/*
 * Builds the power shop and sells its six powers, one page each. buildStorePanel makes the panel,
 * its pages and two prompts, and puts one store_script on the panel. awake() defines the methods
 * that the buttons call by name, and start() finds the built objects by their names, so the names
 * in pages(), the builder and start() must agree. A purchase goes through buy(), which reads cash
 * and stock from the saved store and writes the results both there and to the GamePlayScript
 * fields that mirror them.
 */
#include "store/store_script.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/saved_keys.h"
#include "ui/ui_style.h"

namespace qb {

namespace {

using G = GamePlayScript;

// The GamePlayScript mirror of a stock key.
int& stockMirror(const std::string& key) {
    // Before "::" the compiler looks only for namespaces and types, so key:: is the namespace
    // although the parameter has the same name. The comparison is by text.
    if (key == key::gluePowerValue) return G::gluePowerValue;
    if (key == key::allFreezePowerValue) return G::allFreezePowerValue;
    if (key == key::invisiblePowerValue) return G::invisiblePowerValue;
    if (key == key::extraLifeValue) return G::extraLifeValue;
    if (key == key::shieldPowerValue) return G::shieldPowerValue;
    // Any key not tested above ends here, so a new power needs its own line or its purchases would
    // change the noise stock.
    return G::noisePowerValue;
}

void setText(GameObject* obj, const std::string& text) {
    if (auto* l = obj ? obj->getComponent<Label>() : nullptr) l->setText(text);
}

}  // namespace

// The row order is the page order, and pageObject() must list its fields in the same order. Button
// names serve as method names too: awake() defines a method under each, and the builder gives the
// same name to the button. An empty name means no such button, which is how the first page has no
// way back and the last no way on. Page names need not match the titles: double_powerUp is the
// Glue page.
const std::array<store_script::Page, 6>& store_script::pages() {
    static const std::array<Page, 6> all = {{
        {"double_powerUp", key::gluePowerValue, "double_power_buy_btn", "doublePower_nxtBtn", "",
         "Glue", "Officers stick where they stand and cannot catch you.", "power_glue"},
        {"freeze_powerUP", key::allFreezePowerValue, "freeze_power_buy_btn", "freeze_next_btn",
         "freeze_back_btn", "Freeze", "Every hazard of the level stands still.", "power_freeze"},
        {"hide_camera_power_up", key::invisiblePowerValue, "hide_camera_buy_btn",
         "hide_camera_next_btn", "hide_camera_back_btn", "Invisible",
         "Cameras and flashlights look straight through you.", "power_invisible"},
        {"extra_life_power_up", key::extraLifeValue, "extra_life_buy_btn", "extra_life_next_btn",
         "extra_life_back_btn", "Extra time", "Ten more seconds on the clock.", "power_time"},
        {"laser_range_power_up", key::shieldPowerValue, "laser_range_buy_btn",
         "laser_range_next_btn", "laser_range_back_btn", "Shield",
         "Standing lasers cannot touch you.", "power_shield"},
        {"noise_power_up", key::noisePowerValue, "noise_power_buy_btn", "", "noise_power_back_btn",
         "Silence", "Noise detectors hear nothing you do.", "power_noise"},
    }};
    return all;
}

void store_script::awake() {
    for (int i = 0; i < 6; ++i) {
        const Page& p = pages()[i];
        // The index is captured by value, so each method keeps its own page after the loop has
        // moved on.
        defineMethod(p.buy, [this, i] { buy(i); });
        // Pages 1 and 2 switch without a sound.
        if (*p.next) defineMethod(p.next, [this, i] { showPage(i + 1, i != 0); });
        // Here the silent step is the one from page 2 back to page 1; the next button of page 2
        // does click.
        if (*p.back) defineMethod(p.back, [this, i] { showPage(i - 1, i != 1); });
    }
    defineMethod("sryNoBtn", [this] { sryNoBtn(); });
    defineMethod("itemOwned_okbtn", [this] { itemOwned_okbtn(); });
}

// Turns a page index into the object that start() found for it. Callers test the result for null.
GameObject* store_script::pageObject(int index) const {
    const Ref<GameObject>* refs[6] = {&double_powerUp,       &freeze_powerUP,
                                      &hide_camera_power_up, &extra_life_power_up,
                                      &laser_range_power_up, &noise_power_up};
    return refs[index]->get();
}

// Looks up the children by the names the builder gave them, so it must run after buildStorePanel
// has added them. The labels are filled before the pages are switched, while no page has been
// hidden here yet.
void store_script::start() {
    GameObject* self = &gameObject();
    double_powerUp = childAt(self, "double_powerUp");
    freeze_powerUP = childAt(self, "freeze_powerUP");
    hide_camera_power_up = childAt(self, "hide_camera_power_up");
    extra_life_power_up = childAt(self, "extra_life_power_up");
    laser_range_power_up = childAt(self, "laser_range_power_up");
    noise_power_up = childAt(self, "noise_power_up");
    // The amount label sits inside the cash chip, hence the two-step path.
    total_cash_lbl = childAt(self, "cash/total_cash");
    sryPrompt = childAt(self, "sry_prompt");
    itemOwnedPrompt = childAt(self, "itemOwnedPrompt");
    // The builder leaves both prompts as made, so they are hidden here until buy() needs one.
    if (GameObject* s = sryPrompt.get()) s->setActive(false);
    if (GameObject* o = itemOwnedPrompt.get()) o->setActive(false);
    refreshLabels();
    for (int i = 0; i < 6; ++i)
        if (GameObject* page = pageObject(i)) page->setActive(i == 0);
}

// Fills the cash label and the stock of all six pages from the saved store, hidden pages included,
// so showPage() has no text to update.
void store_script::refreshLabels() {
    PrefStore& p = prefStore();
    setText(total_cash_lbl.get(), std::to_string(p.getInt(key::Total_cash)));
    for (int i = 0; i < 6; ++i)
        setText(childAt(pageObject(i), "quantity"), std::to_string(p.getInt(pages()[i].stockKey)));
}

// Switches every page on or off in one pass, so at most one stays active. An index outside 0 to 5
// would hide them all; the empty names at both ends of the table keep the buttons within range.
void store_script::showPage(int index, bool clickSound) {
    if (clickSound) playEffect(&SoundController::Play_btnSound);
    for (int i = 0; i < 6; ++i)
        if (GameObject* page = pageObject(i)) page->setActive(i == index);
}

// Either sells one unit or opens a prompt and changes nothing. Cash is tested before stock, so a
// player who is short of cash and also fully stocked sees the cash prompt.
void store_script::buy(int index) {
    PrefStore& p = prefStore();
    const Page& page = pages()[index];
    // The stored values count, not the labels: cash earned or spent elsewhere is taken into
    // account, and each tap spends at most one price.
    const int cash = p.getInt(key::Total_cash);
    const int stock = p.getInt(page.stockKey);
    // Cash equal to the price is enough and leaves 0.
    if (cash < kPrice) {
        playEffect(&SoundController::PlaypromptCome);
        if (GameObject* s = sryPrompt.get()) s->setActive(true);
        return;
    }
    if (stock >= G::kMaxStock) {
        playEffect(&SoundController::PlaypromptCome);
        if (GameObject* o = itemOwnedPrompt.get()) o->setActive(true);
        return;
    }
    playEffect(&SoundController::Play_btnSound);
    // The new balance is worked out from the stored cash, so an outdated Total_cash in the game
    // state is overwritten, not built on.
    G::Total_cash = cash - kPrice;
    p.setInt(key::Total_cash, G::Total_cash);
    setText(total_cash_lbl.get(), std::to_string(p.getInt(key::Total_cash)));
    // A reference, so the assignment below changes the game state's own counter. It too starts
    // from the stored stock, whatever the mirror held.
    int& mirror = stockMirror(page.stockKey);
    mirror = G::cappedSum(stock, 1, G::kMaxStock);
    p.setInt(page.stockKey, mirror);
    // The label is read back from the store, so it shows what is saved there.
    setText(childAt(pageObject(index), "quantity"), std::to_string(p.getInt(page.stockKey)));
}

// Starts the prompt's exit animation and leaves hiding it to the routine, since switching it off
// at once would cut the animation short.
void store_script::sryNoBtn() {
    playEffect(&SoundController::PlaypromptExit);
    if (Animator* a = sryPrompt_anim.get()) a->setBool("exit", true);
    startRoutine("sryNoExit_coroutine", sryNoExit_coroutine());
}

// Closes like sryNoBtn(), but without the exit sound.
void store_script::itemOwned_okbtn() {
    if (Animator* a = itemOwnedPrompt_anim.get()) a->setBool("exit", true);
    startRoutine("itemOwnedExit_coroutine", itemOwnedExit_coroutine());
}

Routine store_script::sryNoExit_coroutine() {
    co_await WaitSeconds{0.3f};
    // The prompt is fetched after the wait, not before, so the test covers its state at that
    // moment.
    if (GameObject* s = sryPrompt.get()) s->setActive(false);
}

Routine store_script::itemOwnedExit_coroutine() {
    co_await WaitSeconds{0.3f};
    if (GameObject* o = itemOwnedPrompt.get()) o->setActive(false);
}

// ---- the panel

namespace {

// Builds one prompt and returns its outer object. The box's animator goes out through anim, a
// field of the script, because the script later sets "exit" on it to close the prompt.
GameObject* prompt(Engine& e, GameObject* shop, const std::string& name, const std::string& head,
                   const std::string& body, const std::string& button, GameObject* target,
                   const std::string& method, Ref<Animator>& anim) {
    using namespace style;
    // The prompt is a shade over the whole window, with its box popping in on top.
    GameObject* p = fillWindow(makeSprite(
        e, shop, {.name = name, .size = kFullScreen, .sprite = "black", .color = palette::kShade}));
    // Depth, hit box and the modal flag go on the shade, which fills the window, and not on the
    // smaller box.
    setDepth(p, 10);
    makeHitBox(p);
    p->getComponent<Widget>()->modal = true;
    GameObject* box = makeSprite(
        e, p,
        {.name = "box", .size = Vec2(420.f, 210.f), .sprite = "panel", .color = palette::kPanel});
    anim = addAnimator(box, AnimClip::PopIn, true, 0.2f);
    title(e, box, "title", head, -26.f, palette::kGold, 26.f);
    text(e, box, "body", Vec2(0.f, 10.f), Vec2(380.f, 50.f), body, 18.f, palette::kText);
    // The method name is passed twice: as the button's object name and as the method it calls on
    // the target.
    textButton(e, box, method, Vec2(0.f, -62.f), Vec2(140.f, 50.f), button, target, method);
    return p;
}

}  // namespace

// Returns the finished panel. The close button calls closeMethod on closeTarget, so closing is
// left to whoever opened the shop; the other buttons call the panel's own store_script.
GameObject* buildStorePanel(Engine& e, GameObject* parent, GameObject* closeTarget,
                            const std::string& closeMethod, int depth) {
    using namespace style;
    GameObject* shop = panel(e, parent, "store_panel", Vec2(560.f, 380.f), depth);
    // The script is added while the panel is still without children, so nothing in it may look for
    // them until the build is done.
    auto* script = shop->addComponent<store_script>();
    // Moves the title off centre, away from the cash chip in the top left corner.
    title(e, shop, "title", "Power Shop", -28.f, palette::kGold)->getComponent<Widget>()->offset.x =
        60.f;
    iconButton(e, shop, closeMethod, Vec2(246.f, 156.f), "btn_close", closeTarget, closeMethod,
               48.f);
    // These two names form the path "cash/total_cash" that start() looks up.
    cashChip(e, shop,
             {.name = "cash",
              .anchor = anchor::kTopLeft,
              .offset = Vec2(92.f, -30.f),
              .size = Vec2(150.f, 40.f),
              .amountName = "total_cash",
              .color = palette::kInset,
              .bold = true});

    // All six pages are built at the same spot, one over another; start() and showPage() leave one
    // active.
    for (int i = 0; i < 6; ++i) {
        const store_script::Page& pg = store_script::pages()[i];
        GameObject* page = makeWidget(
            e, shop, {.name = pg.page, .offset = Vec2(0.f, -10.f), .size = Vec2(520.f, 300.f)});
        makeSprite(
            e, page,
            {.name = "icon", .offset = Vec2(-150.f, 40.f), .size = Vec2(120.f), .sprite = pg.icon});
        makeLabel(e, page,
                  {.name = "name",
                   .offset = Vec2(60.f, 84.f),
                   .size = Vec2(300.f, 40.f),
                   .text = pg.title,
                   .fontSize = 30.f,
                   .color = palette::kText,
                   .bold = true});
        text(e, page, "about", Vec2(60.f, 40.f), Vec2(300.f, 50.f), pg.about, 16.f);
        text(e, page, "owned", Vec2(20.f, -6.f), Vec2(120.f, 30.f), "Owned", 18.f);
        // start() finds this label by its name and replaces the 0 with the saved stock.
        makeLabel(e, page,
                  {.name = "quantity",
                   .offset = Vec2(110.f, -6.f),
                   .size = Vec2(80.f, 34.f),
                   .text = "0",
                   .fontSize = 26.f,
                   .color = palette::kText,
                   .bold = true});
        makeSprite(e, page,
                   {.name = "price_coin",
                    .offset = Vec2(-176.f, -52.f),
                    .size = Vec2(26.f),
                    .sprite = "coin_icon"});
        // Taken from the same constant that buy() charges, so the shown price cannot differ from
        // the real one.
        makeLabel(e, page,
                  {.name = "price",
                   .offset = Vec2(-136.f, -52.f),
                   .size = Vec2(60.f, 30.f),
                   .text = std::to_string(store_script::kPrice),
                   .fontSize = 22.f,
                   .color = palette::kGold});
        textButton(e, page, pg.buy, Vec2(60.f, -56.f), Vec2(200.f, 60.f), "Buy", shop, pg.buy,
                   palette::kGood);
        // Tests for the same empty names as awake(), so a button is made exactly where its method
        // is defined.
        if (*pg.back)
            iconButton(e, page, pg.back, Vec2(-228.f, -112.f), "btn_back", shop, pg.back, 52.f);
        if (*pg.next)
            iconButton(e, page, pg.next, Vec2(228.f, -112.f), "btn_next", shop, pg.next, 52.f);
        // Which of the six this is.
        for (int d = 0; d < 6; ++d)
            makeSprite(e, page,
                       {.name = "dot" + std::to_string(d + 1),
                        .offset = Vec2(-50.f + 20.f * d, -116.f),
                        .size = Vec2(10.f),
                        .sprite = "white",
                        .color = d == i ? palette::kGold : palette::kLocked});
    }
    // Object names and method names here must match those in start() and awake(). The animator
    // fields are filled during this call, before any button can use them.
    prompt(e, shop, "sry_prompt", "Not enough cash",
           "Each power costs " + std::to_string(store_script::kPrice) +
               ". Play levels to earn more cash.",
           "OK", shop, "sryNoBtn", script->sryPrompt_anim);
    prompt(e, shop, "itemOwnedPrompt", "Stock full",
           "You already carry as many of this power as you can.", "OK", shop, "itemOwned_okbtn",
           script->itemOwnedPrompt_anim);
    return shop;
}

}  // namespace qb
