#include "platform/run_context.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/components.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/game_services.h"
#include "platform/handoff.h"
#include "platform/host_activity.h"
#include "platform/local_game_services.h"
#include "platform/log.h"
#include "platform/net_worker.h"
#include "platform/prefs.h"
#include "platform/reply_pacer.h"
#include "platform/settings.h"
#include "platform/shared.h"
#include "platform/user_dirs.h"

namespace qb {
namespace {

// Set once the log is gone at exit: a line logged after that goes to stderr only.
bool g_logGone = false;

struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
    ~LogState() { g_logGone = true; }
};

// The engine's parts, in the order they are made: members are destroyed in the reverse order, so
// each part may use the ones above it while it closes. Parts made on first use (the settings, the
// network worker, the local game services) sit below everything they use.
struct RunContext {
    LogState log;
    // Where files come from and where the game's own go: chosen by the program for the process.
    SystemFileSource systemFiles;
    FileSource* installedFiles = nullptr;
    AppFolders appFolders;
    std::optional<Settings> settings;
    PrefStore prefs;
    bool prefsOpened = false;
    PrefStore* worldStore = nullptr;  // the store of an OwnWorldState scope that is open
    std::map<std::string, float> clipLengths;
    HandOffQueue queue;
    ReplyPacer pacer;
    std::unique_ptr<NetWorker> netWorker;
    std::unique_ptr<LocalGameServices> localServices;
    GameServices* installedServices = nullptr;
    RecordingHostActivity recordingHost;
    HostActivity* installedHost = nullptr;
    GameRequests gameRequests;
    Device localDevice;
    Device* installedDevice = nullptr;

    // The game's parts, in the order they were made; they go before any engine part.
    std::recursive_mutex partsMutex;
    std::vector<std::pair<std::type_index, std::unique_ptr<RunPart>>> parts;

    RunContext() { initNetworking(); }
    ~RunContext() {
        while (!parts.empty()) parts.pop_back();
    }
};

RunContext& context() {
    static RunContext made;
    return made;
}

}  // namespace

RunPart& detail::runPart(std::type_index type, std::unique_ptr<RunPart> (*make)()) {
    RunContext& c = context();
    std::lock_guard lock(c.partsMutex);
    for (auto& [t, part] : c.parts)
        if (t == type) return *part;
    // Made before it joins the list: a part that reaches others while it is made puts them ahead
    // of itself, so they outlive it.
    std::unique_ptr<RunPart> part = make();
    return *c.parts.emplace_back(type, std::move(part)).second;
}

void resetRun() {
    RunContext& c = context();
    // What can still post to the queue stops before the queue forgets what is waiting.
    c.netWorker.reset();
    c.localServices.reset();
    c.installedServices = nullptr;
    c.queue.clear();
    c.pacer = ReplyPacer();
    c.recordingHost.calls.clear();
    c.installedHost = nullptr;
    c.gameRequests = GameRequests();
    c.localDevice = Device();
    c.installedDevice = nullptr;
    c.clipLengths.clear();
    c.log.lines.clear();
    {
        std::lock_guard lock(c.partsMutex);
        for (auto& [type, part] : c.parts) part->reset();
    }
    resetSharedState();
}

// ---- the log

void logLine(const std::string& line) {
    if (g_logGone) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    LogState& log = context().log;
    // Keep memory bounded on long runs; tests only look at recent lines.
    if (log.lines.size() > 10000) log.lines.erase(log.lines.begin(), log.lines.begin() + 5000);
    log.lines.push_back(line);
    if (log.echo) std::fprintf(stderr, "%s\n", line.c_str());
}
const std::vector<std::string>& logLines() {
    return context().log.lines;
}
void clearLog() {
    context().log.lines.clear();
}
void setLogEcho(bool echo) {
    context().log.echo = echo;
}

// ---- files and folders

FileSource& FileSource::get() {
    RunContext& c = context();
    return c.installedFiles ? *c.installedFiles : c.systemFiles;
}

void FileSource::install(FileSource* source) {
    context().installedFiles = source;
}

const AppFolders& appFolders() {
    return context().appFolders;
}

void setAppFolders(AppFolders folders) {
    context().appFolders = std::move(folders);
}

// ---- settings and the preference store

Settings& gameSettings() {
    std::optional<Settings>& settings = context().settings;
    if (!settings) {
        Settings& s = settings.emplace();
        s.loadDefaults(defaultSettingsPath());
        if (const std::string user = userSettingsPath(); !user.empty()) s.loadUser(user);
    }
    return *settings;
}

PrefStore& prefStore() {
    RunContext& c = context();
    if (c.worldStore) return *c.worldStore;
    if (!c.prefsOpened) setPrefsPath(defaultPrefsPath());
    return c.prefs;
}

void commitPrefs() {
    RunContext& c = context();
    if (c.worldStore)
        c.worldStore->commit();
    else if (c.prefsOpened)
        c.prefs.commit();
}

// ---- a second world's own state

OwnWorldState::OwnWorldState() {
    store_.openInMemory();
}

OwnWorldState::~OwnWorldState() = default;

OwnWorldState::Scope::Scope(OwnWorldState& state)
    : state_(state), outer_(std::exchange(context().worldStore, &state.store_)) {
    state_.shared_.exchange();
}

OwnWorldState::Scope::~Scope() {
    state_.shared_.exchange();
    context().worldStore = outer_;
}

bool setPrefsPath(const std::string& path) {
    RunContext& c = context();
    c.prefsOpened = true;
    return c.prefs.open(path);
}

// ---- clip lengths

void AudioClips::set(const std::string& clip, float seconds) {
    context().clipLengths[clip] = seconds;
}

float AudioClips::length(const std::string& clip) {
    const std::map<std::string, float>& lengths = context().clipLengths;
    auto it = lengths.find(clip);
    return it == lengths.end() ? 1.f : it->second;
}

// ---- the queue, the pacer and the network worker

HandOffQueue& mainThreadQueue() {
    return context().queue;
}

ReplyPacer& replyPacer() {
    return context().pacer;
}

NetWorker& netWorker() {
    RunContext& c = context();
    if (!c.netWorker) c.netWorker = std::make_unique<NetWorker>(c.queue);
    return *c.netWorker;
}

// ---- clients: game services, host activity, device

LocalGameServices& localGameServices() {
    RunContext& c = context();
    if (!c.localServices) c.localServices = std::make_unique<LocalGameServices>();
    return *c.localServices;
}

GameServices& GameServices::get() {
    GameServices* installed = context().installedServices;
    return installed ? *installed : localGameServices();
}

void GameServices::install(GameServices* client) {
    context().installedServices = client;
}

RecordingHostActivity& recordingHostActivity() {
    return context().recordingHost;
}

HostActivity& HostActivity::get() {
    RunContext& c = context();
    return c.installedHost ? *c.installedHost : c.recordingHost;
}

void HostActivity::install(HostActivity* host) {
    context().installedHost = host;
}

GameRequests& gameRequests() {
    return context().gameRequests;
}

Device& Device::get() {
    RunContext& c = context();
    return c.installedDevice ? *c.installedDevice : c.localDevice;
}

void Device::install(Device* client) {
    context().installedDevice = client;
}

}  // namespace qb
