/*
 * Keeps achievement progress and best scores in a local SQLite database and stands in for an
 * online games client: sign-in, reports, two screens and unlock cards. The open step resets the
 * session, so authenticate must succeed again before reports are accepted or screens appear.
 * Sign-in answers travel through the main thread queue and are dropped if the database is reopened
 * meanwhile, whereas a report is written within its own call. When reportProgress first brings an
 * achievement to 100 it hands the title to showPopup, which keeps one card object and queues
 * further titles on it.
 */
#include "platform/local_game_services.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/handoff.h"
#include "platform/log.h"
#include "platform/sqlite_schema.h"
#include "platform/ui.h"
#include "platform/ui_build.h"

namespace qb {

namespace {

// Runs on each open, so every statement must be harmless on an existing file. A NULL unlocked_at
// means still locked; achievements() derives its unlocked flag from that, not from progress. A
// column changed here must change in kOwnTables too, which is what the foreign database check
// compares against.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, progress REAL NOT NULL,"
    " unlocked_at TEXT);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY, best INTEGER NOT NULL,"
    " posted_at TEXT);";
// The tables kSchema makes, by their columns.
const std::vector<OwnTable> kOwnTables = {{"achievements", {"id", "progress", "unlocked_at"}},
                                          {"scores", {"leaderboard", "best", "posted_at"}}};

constexpr Color kPanelColour{0.16f, 0.18f, 0.26f, 1.f};
constexpr Color kTitleColour{1.f, 0.80f, 0.26f, 1.f};
constexpr Color kTextColour{0.88f, 0.90f, 0.95f, 1.f};
constexpr Color kDimColour{0.55f, 0.58f, 0.66f, 1.f};
constexpr Color kUnlockedColour{0.30f, 0.72f, 0.42f, 1.f};
// Above every panel of the game.
constexpr int kScreenDepth = 1000;

// Counts frames by reposting itself: with frames 3 the first run posts 2, the second posts 1, and
// the third calls the task. Values of 1 or less run the task at the first turn. The weak pointer
// is tested at every turn, so a task whose generation is gone is dropped without being called.
void postAfter(int frames, std::weak_ptr<int> generation, std::function<void()> task) {
    // The lambda is mutable so that it can move its own task into the next post instead of copying
    // it each time.
    mainThreadQueue().post([frames, generation, task = std::move(task)]() mutable {
        if (generation.expired()) return;
        if (frames > 1)
            postAfter(frames - 1, std::move(generation), std::move(task));
        else
            task();
    });
}

// Runs one statement with text parameters; false (with a log line) when it fails.
bool exec(sqlite3* db, const char* sql, const std::vector<std::string>& texts,
          const std::vector<double>& reals = {}) {
    // Stays null when preparing fails, and sqlite3_finalize accepts null, so the one finalize at
    // the end serves every path.
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    // Parameters are numbered from 1, all texts first and then all reals, so the SQL must number
    // its placeholders in that order. One text and one real become ?1 and ?2.
    int at = 1;
    for (const std::string& t : texts)
        ok = ok && sqlite3_bind_text(st, at++, t.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    for (double r : reals) ok = ok && sqlite3_bind_double(st, at++, r) == SQLITE_OK;
    // Only SQLITE_DONE counts as success, so this suits statements that return no rows. Once an
    // earlier step has failed, the && keeps the statement from being run half bound.
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    if (!ok)
        logLine(std::string("game services: cannot write the services file: ") +
                sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return ok;
}

// A screen of the client: a shade that keeps taps from the game, a panel, and a close button.
class ServicesScreen : public Behaviour {
  public:
    void awake() override {
        // The close button and closeScreen both reach this method by its name, so the two ways of
        // closing end in the same destroy.
        defineMethod("close", [this] { engine().destroy(&gameObject()); });
    }
};

// Builds the frame both screens share and returns its root; the caller fills the panel handed back
// through panelOut. The name matters beyond display, because the show methods and closeScreen find
// an open screen by it.
GameObject* makeScreen(Engine& e, const std::string& name, Vec2 panelSize, const std::string& title,
                       GameObject** panelOut) {
    GameObject* root =
        makeWidget(e, nullptr, {.name = name, .size = Vec2(kVirtualWidth, kVirtualHeight)});
    root->getComponent<Widget>()->depth = kScreenDepth;
    root->addComponent<ServicesScreen>();
    GameObject* shade = makeSprite(e, root,
                                   {.name = "shade",
                                    .size = Vec2(2400.f, 480.f),
                                    .sprite = "black",
                                    .color = Color{0.f, 0.f, 0.f, 0.7f}});
    shade->getComponent<Widget>()->fillsWindow = true;  // over the whole window
    makeHitBox(shade);
    GameObject* panel = makeSprite(
        e, root, {.name = "panel", .size = panelSize, .sprite = "panel", .color = kPanelColour});
    makeLabel(e, panel,
              {.name = "title",
               .anchor = anchor::kTop,
               .offset = Vec2(0.f, -28.f),
               .size = Vec2(panelSize.x - 40.f, 36.f),
               .text = title,
               .fontSize = 26.f,
               .color = kTitleColour,
               .bold = true});
    // Targets the root rather than the panel, since the root carries the ServicesScreen that
    // defines "close"; destroying it takes the shade and panel along.
    GameObject* close = makeButton(e, panel,
                                   {.name = "close_btn",
                                    .anchor = anchor::kBottom,
                                    .offset = Vec2(0.f, 30.f),
                                    .size = Vec2(150.f, 44.f),
                                    .target = root,
                                    .method = "close",
                                    .text = "Close"});
    close->getComponent<Sprite>()->color = Color{0.42f, 0.46f, 0.58f, 1.f};
    *panelOut = panel;
    return root;
}

// Rounds down so that a locked achievement never reads as finished: 99.9 gives "99%", not "100%".
std::string percentText(double p) {
    return std::to_string(static_cast<int>(std::floor(p))) + "%";
}

// "Achievement unlocked" cards, one after another, at the client's pop-up position.
class ServicesPopup : public Behaviour {
  public:
    static constexpr float kShowSeconds = 2.5f;
    std::deque<std::string> titles;
    PopupPosition position = PopupPosition::Bottom;

    // Titles are pushed after addComponent has returned, so the first one is picked up here and
    // not in awake.
    void start() override { showNext(); }
    void update() override {
        // Position is applied anew every frame, so a change made by setPopupPosition moves a card
        // that is already showing. The offset's sign flips with the anchor to keep the card 44
        // units inside either edge.
        if (auto* w = gameObject().getComponent<Widget>()) {
            const bool top = position == PopupPosition::Top;
            w->anchor = top ? anchor::kTop : anchor::kBottom;
            w->offset = Vec2(0.f, top ? -44.f : 44.f);
        }
        // Uses unscaled time, so a card still runs out while the game slows or pauses its own
        // clock.
        shown_ += engine().clock().unscaledDeltaTime;
        if (shown_ >= kShowSeconds) {
            // The front title is the one on display and stays queued until its time is up; only
            // then does the next take its place.
            titles.pop_front();
            showNext();
        }
    }

  private:
    void showNext() {
        // Reset before the empty check as well, so an update that still comes after destroy does
        // not reach pop_front on an empty queue.
        shown_ = 0.f;
        if (titles.empty()) {
            engine().destroy(&gameObject());
            return;
        }
        if (Transform* t = transform().find("name"))
            t->gameObject().getComponent<Label>()->text = titles.front();
    }
    float shown_ = 0.f;
};

}  // namespace

LocalGameServices::LocalGameServices() {
    // Gives db_ a database from the start, so the other methods can be called before the owner
    // opens a path of its own.
    open("");
}

LocalGameServices::~LocalGameServices() {
    if (db_) sqlite3_close(db_);
}

// Switches to another database and starts a fresh session; the sign-in mode, frame delays and
// catalogue are kept. A false result still leaves the object usable, on an in-memory database
// whose contents end with it.
bool LocalGameServices::open(const std::string& path) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    // Replacing the pointer expires the weak references held by answers still queued, so a sign-in
    // requested before the reopen can't mark the new session as signed in.
    generation_ = std::make_shared<int>(0);
    signedIn_ = false;
    popup_ = PopupPosition::Bottom;
    reports_.clear();
    signInRequests_ = 0;
    path_ = path;
    const bool inMemory = path.empty() || path == ":memory:";
    if (!inMemory) {
        // The error code overload keeps a failure from throwing; a directory that could not be
        // made shows up as a failed open just below.
        std::error_code ec;
        const auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    bool ok = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &db_,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    // Another program's database is recognised before anything (even the journal mode) is written.
    std::string foreign;
    ok = ok && findForeignSchema(db_, kOwnTables, &foreign) == SQLITE_OK;
    // WAL with synchronous FULL syncs the log at each commit, so an accepted report is meant to
    // outlast a crash or power loss.
    ok = ok && foreign.empty() &&
         sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                      nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;
    // The message has to be built before the close below, as sqlite3_errmsg reads from the handle.
    // SQLite normally hands back a handle even when opening fails; a null one means it could not
    // allocate it.
    if (!foreign.empty())
        logLine("game services: " + path + " holds another program's database (" + foreign +
                "); it is left as it is and nothing is kept past this run");
    else
        logLine("game services: cannot use " + path + " (" +
                (db_ ? sqlite3_errmsg(db_) : "no memory") + "); nothing is kept past this run");
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    return false;
}

void LocalGameServices::setSignIn(SignIn mode, int answerFrames, int lateFrames) {
    mode_ = mode;
    // At least one frame, so the answer always comes after authenticate has returned, as it would
    // from a real service.
    answerFrames_ = std::max(1, answerFrames);
    lateFrames_ = std::max(1, lateFrames);
}

void LocalGameServices::setCatalogue(std::vector<Item> achievements,
                                     std::vector<Item> leaderboards) {
    achievementItems_ = std::move(achievements);
    leaderboardItems_ = std::move(leaderboards);
}

// Ties the task to the current generation, which is what lets callers capture this: after a reopen
// or destruction the task is discarded rather than run.
void LocalGameServices::later(int frames, std::function<void()> task) {
    postAfter(frames, generation_, std::move(task));
}

void LocalGameServices::authenticate(Done done) {
    ++signInRequests_;
    // Sets signedIn_ before calling done, so the callback can report progress or open a screen at
    // once. A failed answer leaves an earlier successful sign-in in place.
    auto finish = [this, done = std::move(done)](bool ok) {
        if (ok) signedIn_ = true;
        if (done) done(ok);
    };
    // An unset consent callback counts as refusal. The refusal is also delivered later, so callers
    // see the same order of events in every mode.
    if (!consentGiven_ || !consentGiven_()) {
        logLine("game services: no sign-in before the privacy notice is accepted");
        later(answerFrames_, [finish] { finish(false); });
        return;
    }
    switch (mode_) {
        case SignIn::Succeed:
            later(answerFrames_, [finish] { finish(true); });
            break;
        case SignIn::Fail:
            later(answerFrames_, [finish] { finish(false); });
            break;
        case SignIn::Late:
            later(lateFrames_, [finish] { finish(true); });
            break;
        // Nothing is posted, so done is never called; the caller has to cope with a sign-in that
        // stays unanswered.
        case SignIn::Never:
            break;
    }
}

// An empty catalogue accepts every id, so checking starts only once setCatalogue has supplied
// items.
bool LocalGameServices::knows(const std::vector<Item>& items, const std::string& id) const {
    return items.empty() ||
           std::any_of(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
}

// Searches achievements before leaderboards, so an id present in both gets the achievement's
// title; an unknown id serves as its own title.
std::string LocalGameServices::titleOf(const std::string& id) const {
    for (const auto* items : {&achievementItems_, &leaderboardItems_})
        for (const Item& i : *items)
            if (i.id == id) return i.title;
    return id;
}

void LocalGameServices::reportProgress(const std::string& achievementId, double percent,
                                       Done done) {
    // Records the percent as the caller gave it, before clamping, and starts as not accepted.
    // Refused reports are added to reports_ too.
    Report report{"achievement", achievementId, percent, false};
    // The finite check must come before the clamp, because std::clamp passes NaN through and
    // SQLite stores a bound NaN as NULL, which the progress column forbids.
    if (!signedIn_ || !std::isfinite(percent) || !knows(achievementItems_, achievementId)) {
        if (signedIn_) logLine("game services: no achievement " + achievementId);
        reports_.push_back(report);
        answer(done, false);
        return;
    }
    percent = std::clamp(percent, 0.0, 100.0);
    // Has to be read before the write: afterwards the row would already be unlocked and no card
    // could ever be shown.
    bool wasUnlocked = false;
    for (const StoredAchievement& a : achievements())
        if (a.id == achievementId) wasUnlocked = a.unlocked;
    // Progress only grows; the first time it reaches 100 the time of the unlock is kept.
    report.accepted =
        exec(db_,
             "INSERT INTO achievements(id, progress, unlocked_at) VALUES(?1, ?2,"
             " CASE WHEN ?2 >= 100 THEN strftime('%Y-%m-%dT%H:%M:%SZ','now') END)"
             " ON CONFLICT(id) DO UPDATE SET progress = max(progress, excluded.progress),"
             " unlocked_at = coalesce(unlocked_at, excluded.unlocked_at)",
             {achievementId}, {percent});
    reports_.push_back(report);
    // Needs a successful write as well, so a card never announces an unlock that was not stored.
    // Repeating 100 later shows nothing.
    if (report.accepted && !wasUnlocked && percent >= 100.0) {
        logLine("game services: achievement unlocked " + achievementId);
        showPopup(titleOf(achievementId));
    }
    answer(done, report.accepted);
}

// Keeps the highest score per leaderboard while posted_at follows the latest report: after 500, a
// report of 300 leaves best at 500 but updates the time.
void LocalGameServices::reportScore(const std::string& leaderboardId, long long score, Done done) {
    Report report{"score", leaderboardId, static_cast<double>(score), false};
    if (signedIn_ && knows(leaderboardItems_, leaderboardId)) {
        sqlite3_stmt* st = nullptr;
        // Binds the score as a 64-bit integer instead of going through exec, whose numbers are
        // doubles and lose exact integers beyond 2^53. The copy in the report is a double and may
        // be rounded there.
        report.accepted =
            sqlite3_prepare_v2(db_,
                               "INSERT INTO scores(leaderboard, best, posted_at) VALUES(?1, ?2,"
                               " strftime('%Y-%m-%dT%H:%M:%SZ','now')) ON CONFLICT(leaderboard)"
                               " DO UPDATE SET best = max(best, excluded.best),"
                               " posted_at = excluded.posted_at",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_bind_int64(st, 2, score) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
        if (!report.accepted)
            logLine(std::string("game services: cannot write the services file: ") +
                    sqlite3_errmsg(db_));
        sqlite3_finalize(st);
    } else if (signedIn_) {
        logLine("game services: no leaderboard " + leaderboardId);
    }
    reports_.push_back(report);
    answer(done, report.accepted);
}

// Returns rows in the order the achievements were first reported, as an update through ON CONFLICT
// keeps the rowid. If the query can't be prepared the list is empty, the same as with nothing
// stored.
std::vector<LocalGameServices::StoredAchievement> LocalGameServices::achievements() const {
    std::vector<StoredAchievement> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT id, progress, unlocked_at IS NOT NULL FROM achievements"
                           " ORDER BY rowid",
                           -1, &st, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                       sqlite3_column_double(st, 1), sqlite3_column_int(st, 2) != 0});
    sqlite3_finalize(st);
    return out;
}

// An empty optional means no score was found, which also covers a failed query; a stored score of
// 0 is still a value.
std::optional<long long> LocalGameServices::bestScore(const std::string& leaderboardId) const {
    std::optional<long long> best;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT best FROM scores WHERE leaderboard = ?1", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        best = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return best;
}

void LocalGameServices::showLeaderboard(const std::string& leaderboardId) {
    if (!signedIn_ || !Engine::hasCurrent()) return;
    Engine& e = Engine::current();
    // Asking again while the screen is open does nothing, even for a different leaderboard, since
    // both would share this object name.
    if (e.find("GameServicesLeaderboard")) return;
    GameObject* panel = nullptr;
    makeScreen(e, "GameServicesLeaderboard", Vec2(460.f, 300.f), titleOf(leaderboardId), &panel);
    const std::optional<long long> best = bestScore(leaderboardId);
    makeLabel(e, panel,
              {.name = "rank",
               .offset = Vec2(0.f, 36.f),
               .size = Vec2(400.f, 30.f),
               .text = best ? "1.  You" : "",
               .color = kTextColour});
    makeLabel(e, panel,
              {.name = "score",
               .offset = Vec2(0.f, -4.f),
               .size = Vec2(400.f, 44.f),
               .text = best ? std::to_string(*best) : "No score yet",
               .fontSize = best ? 36.f : 24.f,
               .color = best ? kTitleColour : kDimColour});
}

// Closes at most one screen per call, achievements first, and tells whether there was one, so a
// caller can let the request go on to the game when it returns false.
bool LocalGameServices::closeScreen() {
    if (!Engine::hasCurrent()) return false;
    Engine& e = Engine::current();
    for (const char* name : {"GameServicesAchievements", "GameServicesLeaderboard"})
        if (GameObject* screen = e.find(name)) {
            screen->sendMessage("close");
            return true;
        }
    return false;
}

void LocalGameServices::showAchievements() {
    if (!signedIn_ || !Engine::hasCurrent()) return;
    Engine& e = Engine::current();
    if (e.find("GameServicesAchievements")) return;
    // Every known achievement, then any stored one the catalogue does not name.
    const std::vector<StoredAchievement> stored = achievements();
    // A stored id missing from the catalogue is added with the id as its title. Every stored
    // achievement is therefore in items, and the unlocked count can't exceed the total shown.
    std::vector<Item> items = achievementItems_;
    for (const StoredAchievement& s : stored)
        if (!std::any_of(items.begin(), items.end(), [&](const Item& i) { return i.id == s.id; }))
            items.push_back({s.id, s.id});
    const int unlocked = static_cast<int>(std::count_if(
        stored.begin(), stored.end(), [](const StoredAchievement& s) { return s.unlocked; }));
    GameObject* panel = nullptr;
    makeScreen(e, "GameServicesAchievements", Vec2(780.f, 450.f), "Achievements", &panel);
    makeLabel(
        e, panel,
        {.name = "count",
         .anchor = anchor::kTop,
         .offset = Vec2(0.f, -56.f),
         .size = Vec2(400.f, 22.f),
         .text = std::to_string(unlocked) + " of " + std::to_string(items.size()) + " unlocked",
         .fontSize = 16.f,
         .color = kDimColour});
    // Rounds up so the left column takes the odd item: 7 items give 4 on the left and 3 on the
    // right.
    const int perColumn = static_cast<int>((items.size() + 1) / 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Points into stored, which stays unchanged for the whole loop; null means the achievement
        // was never reported, so its row is dim and has no percentage.
        const StoredAchievement* s = nullptr;
        for (const StoredAchievement& a : stored)
            if (a.id == items[i].id) s = &a;
        const bool done = s && s->unlocked;
        // Fills the left column downwards, then the right. With 7 items, index 5 has column 1 and
        // row 1, which places it at x 190 and y -115.
        const int col = static_cast<int>(i) / std::max(1, perColumn);
        const int row = static_cast<int>(i) % std::max(1, perColumn);
        const Vec2 at(-190.f + 380.f * col, -88.f - 27.f * row);
        GameObject* line = makeWidget(e, panel,
                                      {.name = "row" + std::to_string(i),
                                       .anchor = anchor::kTop,
                                       .offset = at,
                                       .size = Vec2(370.f, 25.f)});
        makeSprite(e, line,
                   {.name = "mark",
                    .anchor = anchor::kLeft,
                    .offset = Vec2(10.f, 0.f),
                    .size = Vec2(14.f, 14.f),
                    .sprite = "white",
                    .color = done ? kUnlockedColour : Color{0.32f, 0.35f, 0.44f, 1.f}});
        makeLabel(e, line,
                  {.name = "name",
                   .anchor = anchor::kLeft,
                   .offset = Vec2(190.f, 0.f),
                   .size = Vec2(330.f, 25.f),
                   .text = items[i].title,
                   .fontSize = 14.f,
                   .color = done ? kTextColour : kDimColour,
                   .align = TextAlign::Left});
        if (s && !done)
            makeLabel(e, line,
                      {.name = "progress",
                       .anchor = anchor::kRight,
                       .offset = Vec2(-20.f, 0.f),
                       .size = Vec2(50.f, 25.f),
                       .text = percentText(s->progress),
                       .fontSize = 14.f,
                       .color = kDimColour});
    }
}

// Remembered for later cards and passed to one already on screen, which moves on its next update.
void LocalGameServices::setPopupPosition(PopupPosition position) {
    popup_ = position;
    if (Engine::hasCurrent())
        if (GameObject* shown = Engine::current().find("GameServicesPopup"))
            shown->getComponent<ServicesPopup>()->position = position;
}

// Without a running engine the title is dropped, though the unlock itself is already stored by
// then.
void LocalGameServices::showPopup(const std::string& title) {
    if (!Engine::hasCurrent()) return;
    Engine& e = Engine::current();
    // Unlocks that arrive while a card is up wait in its queue, so two cards never overlap.
    if (GameObject* shown = e.find("GameServicesPopup")) {
        shown->getComponent<ServicesPopup>()->titles.push_back(title);
        return;
    }
    GameObject* card = makeSprite(e, nullptr,
                                  {.name = "GameServicesPopup",
                                   .anchor = anchor::kBottom,
                                   .offset = Vec2(0.f, 44.f),
                                   .size = Vec2(420.f, 64.f),
                                   .sprite = "panel",
                                   .color = kPanelColour});
    // One above the services screens, so an unlock is visible even while one of them is open.
    card->getComponent<Widget>()->depth = kScreenDepth + 1;
    // Lets the card and its waiting titles survive a scene change.
    e.dontDestroyOnLoad(card);
    makeSprite(e, card,
               {.name = "mark",
                .anchor = anchor::kLeft,
                .offset = Vec2(34.f, 0.f),
                .size = Vec2(36.f, 36.f),
                .sprite = "white",
                .color = kUnlockedColour});
    makeLabel(e, card,
              {.name = "heading",
               .anchor = anchor::kTop,
               .offset = Vec2(24.f, -17.f),
               .size = Vec2(340.f, 22.f),
               .text = "Achievement unlocked",
               .fontSize = 16.f,
               .color = kDimColour});
    // ServicesPopup looks this child up as "name" to replace its text for each queued title, so
    // the name must stay the same.
    makeLabel(e, card,
              {.name = "name",
               .anchor = anchor::kBottom,
               .offset = Vec2(24.f, 19.f),
               .size = Vec2(340.f, 26.f),
               .text = title,
               .fontSize = 20.f,
               .color = kTextColour});
    auto* popup = card->addComponent<ServicesPopup>();
    popup->titles.push_back(title);
    popup->position = popup_;
}

// Compares against signInName so the spellings live in one place. The match is exact and
// case-sensitive, and out is left untouched when nothing matches.
bool parseSignIn(const std::string& text, LocalGameServices::SignIn* out) {
    using S = LocalGameServices::SignIn;
    for (S mode : {S::Succeed, S::Fail, S::Late, S::Never})
        if (text == signInName(mode)) {
            *out = mode;
            return true;
        }
    return false;
}

// A new mode needs its case here and an entry in parseSignIn's list, or it can't be read back from
// text.
const char* signInName(LocalGameServices::SignIn mode) {
    switch (mode) {
        case LocalGameServices::SignIn::Succeed:
            return "succeed";
        case LocalGameServices::SignIn::Fail:
            return "fail";
        case LocalGameServices::SignIn::Late:
            return "late";
        case LocalGameServices::SignIn::Never:
            return "never";
    }
    return "";
}

}  // namespace qb
