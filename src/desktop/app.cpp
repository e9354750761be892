#include "desktop/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

#include "desktop/audio.h"
#include "desktop/drawing.h"
#include "desktop/frame_clock.h"
#include "desktop/gl.h"
#include "desktop/lifecycle.h"
#include "desktop/options.h"
#include "desktop/picture_cache.h"
#include "desktop/png.h"
#include "desktop/preferred_language.h"
#include "desktop/recorder.h"
#include "desktop/sdl_files.h"
#include "desktop/sdl_input.h"
#include "platform/asset_root.h"
#include "platform/components.h"
#include "platform/demo_scene.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/script.h"
#include "platform/settings.h"
#include "platform/user_dirs.h"

namespace qb {

namespace {

constexpr double kFrameTime = FrameClock::kFrameTime;

// Set while the program's statics are made, before main: the nearest the program can tell of its
// launch.
const std::chrono::steady_clock::time_point kLaunch = std::chrono::steady_clock::now();

// With --time-startup, where the time to the first frame goes: each mark closes a stage.
class StartupTimes {
  public:
    explicit StartupTimes(bool on) : on_(on) {}
    void mark(const char* stage) {
        if (!on_) return;
        const auto now = std::chrono::steady_clock::now();
        stages_ += std::string(stages_.empty() ? "" : ", ") + stage + " " + ms(now - last_);
        last_ = now;
    }
    void firstFrame() {
        if (!on_) return;
        mark("swap");
        std::cerr << "quobblet: first frame after " << ms(last_ - kLaunch) << " ms (" << stages_
                  << ")\n";
        on_ = false;
    }

  private:
    static std::string ms(std::chrono::steady_clock::duration d) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f",
                      std::chrono::duration<double, std::milli>(d).count());
        return text;
    }
    bool on_;
    std::chrono::steady_clock::time_point last_ = kLaunch;
    std::string stages_;
};

std::vector<DesktopExtension>& registry() {
    static std::vector<DesktopExtension> extensions;
    return extensions;
}

std::string usage() {
    std::string text = kDesktopUsage;
    for (const DesktopExtension& ext : registry()) text += ext.usage;
    return text;
}

int badUsage(const std::string& why) {
    std::cerr << "quobblet: " << why << "\n" << usage();
    return 2;
}

int failure(const std::string& why) {
    std::cerr << "quobblet: " << why << "\n";
    return 1;
}

// The frame just drawn (the back buffer), as a PNG.
bool saveScreenshot(const std::string& path, int w, int h, std::string* error) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // OpenGL reads bottom up; PNG rows go top down. The window is opaque.
    std::vector<std::uint8_t> rows(px.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row), row,
                    rows.begin() + static_cast<std::ptrdiff_t>(y * row));
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return writePng(path, w, h, rows, error);
}

struct Sdl {
    ~Sdl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

void toggleFullscreen(SDL_Window* w) {
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// What the desktop can do of the device requests: open an address in the browser and quit; and
// the player's language as SDL tells it.
class DesktopDevice : public Device {
  public:
    void openURL(const std::string& url) override {
        Device::openURL(url);
        if (SDL_OpenURL(url.c_str()) != 0)
            logLine(std::string("Cannot open the address: ") + SDL_GetError());
    }
    std::string systemLanguage() const override {
        const std::string language = preferredLanguage();
        return language.empty() ? Device::systemLanguage() : language;
    }
};

}  // namespace

void registerDesktopExtension(DesktopExtension extension) {
    registry().push_back(std::move(extension));
}

namespace {

constexpr int kGoOn = -1;  // a stage went well: the run goes on

// One run of the desktop game. Its parts are members in the order they are made, so they are
// unmade in reverse: the drawing and the input devices before the window and SDL, the engine
// after them, the device and the file source last.
class DesktopGame {
  public:
    explicit DesktopGame(DesktopOptions& opt) : opt_(opt), startup_(opt.timeStartup) {}
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    int run() {
        for (auto stage :
             {&DesktopGame::setUpGame, &DesktopGame::openWindow, &DesktopGame::makeDrawing})
            if (const int code = (this->*stage)(); code != kGoOn) return code;
        prepareInput();
        return loop();
    }

  private:
    int setUpGame();
    int openWindow();
    int makeDrawing();
    void prepareInput();
    int loop();
    void pollEvents(const Vec2& drawable, const Vec2& windowSize);
    void steerFromKeys(int dw, int dh);
    void stepFrames(int steps);
    void spendTimeInBackground();
    void drawFrame(int dw, int dh);
    // A run of a set number of frames steps one frame per drawing, as fast as it can.
    bool fixedRun() const { return opt_.frames.has_value(); }
    bool rebuildDrawing();

    struct UninstallFiles {
        ~UninstallFiles() { FileSource::install(nullptr); }
    };
    struct UninstallDevice {
        ~UninstallDevice() { Device::install(nullptr); }
    };

    DesktopOptions& opt_;
    StartupTimes startup_;
    std::string error_;
    SdlFileSource files_;
    UninstallFiles uninstallFiles_;
    std::optional<ScriptPlayer> player_;
    int scriptW_ = 0, scriptH_ = 0;
    DesktopDevice device_;
    UninstallDevice uninstallDevice_;
    Engine engine_;
    std::optional<DesktopRun> run_;
    std::string scene_, runArgs_;
    SafeAreaInsets safeArea_{};
    std::optional<Sdl> sdl_;
    int swapInterval_ = 0;
    Pictures pictures_;
    std::optional<PictureCache> cache_;
    std::string font_;
    std::optional<Drawing> drawing_;
    // Sound starts after the first frame: opening the device and loading the music would hold
    // the first picture back, and the sounds of the first frame wait for it.
    Audio audio_;
    bool audioOpen_ = false;
    std::optional<InputRecorder> recorder_;
    std::optional<InputFeed> feed_;
    SdlInput devices_;
    float effects_ = 1.f;
    long frames_ = 0;
    FrameClock clock_;
    Uint64 last_ = 0;
    double ticks_ = 1.0;
    int exitCode_ = 0;
    bool running_ = true;
    bool toBackground_ = false;
};

// The files, settings and store, the replay to play, the engine and the extensions' scenes.
int DesktopGame::setUpGame() {
    // Every file from here on is read through SDL, and the store, the user's settings and the
    // picture cache live in the folders SDL gives the app: both before the first setting is read.
    FileSource::install(&files_);
    setAppFolders(sdlAppFolders());
    Settings& settings = gameSettings();
    if (!opt_.settings.userFile.empty() && !settings.loadUser(opt_.settings.userFile, true))
        return badUsage("the settings file " + opt_.settings.userFile + " cannot be read");
    if (!settings.applyOverrides(opt_.settings.overrides))
        return badUsage("a --set or --prefs value was not taken (the line above says why)");
    if (const std::string store = settings.getString("store.path"); !store.empty())
        if (!setPrefsPath(store)) return badUsage("cannot open the preference store " + store);

    if (!opt_.replay.empty()) {
        std::optional<std::vector<ScriptStep>> steps = loadScript(opt_.replay, &error_);
        if (!steps) return badUsage(error_);
        if (!steps->empty() && steps->front().kind == StepKind::Screen) {
            scriptW_ = steps->front().width;
            scriptH_ = steps->front().height;
        }
        player_.emplace(std::move(*steps), opt_.replay, static_cast<float>(kFrameTime));
    }

    Device::install(&device_);
    const std::uint64_t seed =
        opt_.seed.value_or(static_cast<std::uint64_t>(std::max(0, settings.getInt("sim.seed", 1))));
    engine_.random().seed(seed);
    registerDemoScene(engine_);
    run_.emplace(DesktopRun{engine_, opt_, {}});
    for (const DesktopExtension& ext : registry())
        if (ext.setUp && !ext.setUp(*run_, &error_)) return badUsage(error_);
    scene_ = opt_.scene.empty() ? "demo" : opt_.scene;
    if (!engine_.hasScene(scene_)) return badUsage("unknown scene '" + scene_ + "'");
    runArgs_ = (run_->runArgs.empty() ? "--scene " + scene_ : run_->runArgs) + " --seed " +
               std::to_string(seed);
    startup_.mark("set-up");
    // The screen's cut-outs and bars: given here, as a phone's activity passes them on.
    const std::optional<SafeAreaInsets> safeArea =
        opt_.safeArea ? opt_.safeArea : parseSafeArea(settings.getString("display.safe_area"));
    if (!safeArea) return badUsage("the setting display.safe_area needs four pixel counts L,T,R,B");
    safeArea_ = *safeArea;
    return kGoOn;
}

// SDL, the window and its GL 3.3 core or ES 3.0 context.
int DesktopGame::openWindow() {
    const Settings& settings = gameSettings();
    // Touches come as touches and clicks as clicks, never one as the other as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A phone holds the game landscape, either way round; desktop windows ignore this.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return failure(std::string("no window: SDL does not start: ") + SDL_GetError());
    Sdl& sdl = sdl_.emplace();
    startup_.mark("sdl");
#ifdef QB_GLES
    const bool es = true;
#else
    const bool es = opt_.gles || settings.getBool("display.gles");
#endif
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const int width =
        opt_.width.value_or(scriptW_ > 0 ? scriptW_ : settings.getInt("display.width", 1280));
    const int height =
        opt_.height.value_or(scriptH_ > 0 ? scriptH_ : settings.getInt("display.height", 720));
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt_.fullscreen || settings.getBool("display.fullscreen"))
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Quobblet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(width, 64), std::max(height, 64), flags);
    if (!sdl.window) return failure(std::string("no window: ") + SDL_GetError());
    startup_.mark("window");
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context)
        return failure(
            std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
            SDL_GetError());
    swapInterval_ = !fixedRun() && settings.getBool("display.vsync", true) ? 1 : 0;
    SDL_GL_SetSwapInterval(swapInterval_);
    logLine(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    startup_.mark("context");
    return kGoOn;
}

// The pictures (from their cache where it holds them), the font and the shaders.
int DesktopGame::makeDrawing() {
    const std::string driver =
        std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " " +
        reinterpret_cast<const char*>(glGetString(GL_VERSION));
    for (const DesktopExtension& ext : registry())
        if (ext.pictures.names) pictures_.add(ext.pictures);
    // ES drivers name themselves apart, so their pictures keep a folder of their own rather than
    // replacing the 3.3 context's at every change.
    std::string pictureDir = pictureCacheDir();
    if (!pictureDir.empty() && gl::isEs()) pictureDir += "-es";
    cache_.emplace(pictureDir, pictureStamp(driver, pictures_.names()));
    font_ = assetOrAbsolutePath(gameSettings().getString("text.font", "fonts/DejaVuSans.ttf"));
    drawing_.emplace(pictures_, &*cache_, font_);
    startup_.mark("font");
    if (!drawing_->init()) return failure("the shaders do not build (see the log)");
    startup_.mark("shaders");
    return kGoOn;
}

// A context lost while the app was away (SDL has made the new one current): every object of the
// old one is gone, so the drawing is made again whole in the new one.
bool DesktopGame::rebuildDrawing() {
    gl::contextReplaced();
    drawing_.reset();
    sdl_->context = SDL_GL_GetCurrentContext();
    SDL_GL_SetSwapInterval(swapInterval_);
    drawing_.emplace(pictures_, &*cache_, font_);
    logLine("The GL context was replaced; the drawing is made again in the new one");
    return drawing_->init();
}

// The screen the input sees, the recorder, and the first scene.
void DesktopGame::prepareInput() {
    Input& in = engine_.input();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &dw, &dh);
    if (player_ && scriptW_ > 0)
        in.setScreenSize(scriptW_, scriptH_);
    else
        in.setScreenSize(dw, dh);
    in.setSafeArea(safeArea_);
    if (!opt_.record.empty())
        recorder_.emplace(
            in.screenWidth(), in.screenHeight(),
            std::vector<std::string>{
                "recorded by quobblet " + runArgs_,
                // The line the replay checker and quobblet-sim's users read to play it again.
                "run: " + runArgs_,
                "replay: quobblet-sim " + runArgs_ +
                    " --input THIS_FILE (with the same preference store)"});
    feed_.emplace(in, recorder_ ? &*recorder_ : nullptr);
    // Text input is on by default on the desktop; it follows the focus of a text field instead.
    SDL_StopTextInput();
    engine_.loadSceneNow(scene_);
    startup_.mark("scene");
}

void DesktopGame::pollEvents(const Vec2& drawable, const Vec2& windowSize) {
    // Going to the background stops the polling at once: on a phone the next poll blocks until
    // the app comes back, and the level must pause and the store be written before that.
    for (SDL_Event e; !toBackground_ && SDL_PollEvent(&e);) {
        if (e.type == SDL_QUIT) running_ = false;
        if (const AppChange change = appChangeOf(e); change != AppChange::None) {
            if (change == AppChange::Background) toBackground_ = true;
            if (change == AppChange::ContextReset && !rebuildDrawing()) {
                exitCode_ = failure("the shaders do not build in the new GL context");
                running_ = false;
            }
            if (toBackground_ && !player_) {
                devices_.release(*feed_);
                feed_->focusLost();
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            toggleFullscreen(sdl_->window);
            continue;
        }
        if (player_) continue;  // a replay ignores live input
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            devices_.release(*feed_);
            feed_->focusLost();
        }
        devices_.handle(e, drawable, windowSize, *feed_);
    }
}

// Where an extension names a point to steer from (a walker led by touch), the keys steer a
// finger ahead of it; otherwise they push the joystick.
void DesktopGame::steerFromKeys(int dw, int dh) {
    std::optional<Vec3> from;
    for (const DesktopExtension& ext : registry())
        if (ext.keyWalker && (from = ext.keyWalker(engine_))) break;
    std::optional<Vec2> walker;
    if (from)
        if (Camera* cam = Camera::main(engine_)) {
            const Vec3 p = cam->worldToScreenPoint(*from);
            walker = Vec2(p.x, p.y);
        }
    devices_.setTyping(engine_.ui().focusedField() != nullptr);
    devices_.updateJoystick(*feed_, !from, walker);
    const Input& in = engine_.input();
    if (in.screenWidth() != dw || in.screenHeight() != dh) feed_->screen(dw, dh);
}

void DesktopGame::stepFrames(int steps) {
    for (int i = 0; i < steps && running_; ++i) {
        if (player_) {
            player_->beforeFrame(engine_);
            if (player_->failed()) {
                std::cerr << "quobblet: " << player_->error() << "\n";
                exitCode_ = 2;
                running_ = false;
                break;
            }
        }
        if (recorder_) recorder_->beforeFrame();
        engine_.step(static_cast<float>(kFrameTime));
        ++frames_;
        if (player_ && player_->finished() && !fixedRun()) {
            player_.reset();
            logLine("Replay of " + opt_.replay + " finished; live input from here");
        }
        if (opt_.frames && frames_ >= *opt_.frames) running_ = false;
        if (device_.quitRequested) running_ = false;
        if (opt_.backgroundAt && frames_ == *opt_.backgroundAt) playBackgroundTrip(500);
    }
}

// The step before saw the focus loss (a level opened its pause panel); what it left unsaved goes
// to disk before the app may be stopped in the background.
void DesktopGame::spendTimeInBackground() {
    toBackground_ = false;
    commitPrefs();
    audio_.pause(true);
    logLine("In the background: the level is paused and the store written");
    bool contextReset = false;
    running_ = waitInBackground(&contextReset);
    audio_.pause(false);
    if (running_ && contextReset && !rebuildDrawing()) {
        exitCode_ = failure("the shaders do not build in the new GL context");
        running_ = false;
    }
    clock_ = FrameClock();  // no catch-up for the time away
    last_ = SDL_GetPerformanceCounter();
}

// Draws the frame and takes the screenshots asked for it. A run taking a series of shots draws
// only the frames it keeps.
void DesktopGame::drawFrame(int dw, int dh) {
    const bool shotNow = std::any_of(opt_.shots.begin(), opt_.shots.end(),
                                     [&](const auto& shot) { return shot.first == frames_; });
    const bool drawn = opt_.shots.empty() || !running_ || shotNow;
    if (drawn) {
        glViewport(0, 0, dw, dh);
        const Input& in = engine_.input();
        const float sw = static_cast<float>(in.screenWidth()),
                    sh = static_cast<float>(in.screenHeight());
        drawing_->draw(engine_, sw, sh, Vec2(dw / sw, dh / sh));
        startup_.mark("draw");
    }
    for (const auto& [frame, file] : opt_.shots)
        if (frame == frames_ && exitCode_ == 0 && !saveScreenshot(file, dw, dh, &error_))
            exitCode_ = failure(error_);
    if (!running_ && exitCode_ == 0 && !opt_.screenshot.empty()) {
        if (!saveScreenshot(opt_.screenshot, dw, dh, &error_)) exitCode_ = failure(error_);
    }
    if (drawn) SDL_GL_SwapWindow(sdl_->window);
}

int DesktopGame::loop() {
    effects_ = std::clamp(gameSettings().getFloat("audio.effects_volume", 1.f), 0.f, 1.f);
    last_ = SDL_GetPerformanceCounter();
    ticks_ = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running_) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(sdl_->window, &ww, &wh);
        SDL_GL_GetDrawableSize(sdl_->window, &dw, &dh);
        pollEvents(Vec2(static_cast<float>(dw), static_cast<float>(dh)),
                   Vec2(static_cast<float>(ww), static_cast<float>(wh)));
        if (!player_) steerFromKeys(dw, dh);

        int steps = 1;
        if (!fixedRun() && !toBackground_) {
            const Uint64 now = SDL_GetPerformanceCounter();
            steps = clock_.framesFor(static_cast<double>(now - last_) / ticks_);
            last_ = now;
        }
        stepFrames(steps);
        if (audioOpen_) audio_.update(engine_, effects_);
        startup_.mark("steps");
        if (toBackground_ && running_) {
            spendTimeInBackground();
            if (!running_) break;
        }

        drawFrame(dw, dh);
        startup_.firstFrame();
        if (opt_.loseContextAt && frames_ >= *opt_.loseContextAt && running_) {
            opt_.loseContextAt.reset();
            if (!playContextLoss(sdl_->window, &sdl_->context, &error_)) {
                gl::contextReplaced();  // the old objects went with the old context
                return failure(error_);
            }
        }
        if (!audioOpen_) {
            audio_.open(assetPath("audio"));
            audioOpen_ = true;
        }
        if (!fixedRun()) {
            // Without a working vsync (off, or a virtual display) drawing would spin as fast as
            // it can: never draw more often than the game steps.
            const double wait = FrameClock::waitAfter(
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticks_);
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    if (recorder_ && !recorder_->save(opt_.record, &error_)) return failure(error_);
    if (exitCode_ == 0 && (!opt_.screenshot.empty() || !opt_.shots.empty()) &&
        frames_ < *opt_.frames)
        return failure("the window was closed before frame " + std::to_string(*opt_.frames) +
                       "; no screenshot taken");
    return exitCode_;
}

}  // namespace

int runDesktop(const std::vector<std::string>& args) {
    failWritesPastTheFileSizeLimit();
    std::string error;
    std::vector<ExtraArgParser> extraArgs;
    for (const DesktopExtension& ext : registry()) extraArgs.push_back(ext.parseArg);
    std::optional<DesktopOptions> parsed = parseDesktopArgs(args, &error, extraArgs);
    if (!parsed) return badUsage(error);
    if (parsed->help) {
        std::cout << usage();
        return 0;
    }
    DesktopGame game(*parsed);
    return game.run();
}

}  // namespace qb
