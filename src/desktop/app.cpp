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

int runDesktop(const std::vector<std::string>& args) {
    failWritesPastTheFileSizeLimit();
    std::string error;
    std::vector<ExtraArgParser> extraArgs;
    for (const DesktopExtension& ext : registry()) extraArgs.push_back(ext.parseArg);
    std::optional<DesktopOptions> parsed = parseDesktopArgs(args, &error, extraArgs);
    if (!parsed) return badUsage(error);
    DesktopOptions& opt = *parsed;
    if (opt.help) {
        std::cout << usage();
        return 0;
    }

    StartupTimes startup(opt.timeStartup);
    // Every file from here on is read through SDL, and the store, the user's settings and the
    // picture cache live in the folders SDL gives the app: both before the first setting is read.
    SdlFileSource files;
    FileSource::install(&files);
    struct UninstallFiles {
        ~UninstallFiles() { FileSource::install(nullptr); }
    } uninstallFiles;
    setAppFolders(sdlAppFolders());
    Settings& settings = gameSettings();
    if (!opt.settings.userFile.empty() && !settings.loadUser(opt.settings.userFile, true))
        return badUsage("the settings file " + opt.settings.userFile + " cannot be read");
    if (!settings.applyOverrides(opt.settings.overrides))
        return badUsage("a --set or --prefs value was not taken (the line above says why)");
    if (const std::string store = settings.getString("store.path"); !store.empty())
        if (!setPrefsPath(store)) return badUsage("cannot open the preference store " + store);

    std::optional<ScriptPlayer> player;
    int scriptW = 0, scriptH = 0;
    if (!opt.replay.empty()) {
        std::optional<std::vector<ScriptStep>> steps = loadScript(opt.replay, &error);
        if (!steps) return badUsage(error);
        if (!steps->empty() && steps->front().kind == StepKind::Screen) {
            scriptW = steps->front().width;
            scriptH = steps->front().height;
        }
        player.emplace(std::move(*steps), opt.replay, static_cast<float>(kFrameTime));
    }
    const bool fixedRun = opt.frames.has_value();

    DesktopDevice device;
    Device::install(&device);
    struct Uninstall {
        ~Uninstall() { Device::install(nullptr); }
    } uninstall;
    Engine engine;
    const std::uint64_t seed =
        opt.seed.value_or(static_cast<std::uint64_t>(std::max(0, settings.getInt("sim.seed", 1))));
    engine.random().seed(seed);
    registerDemoScene(engine);
    DesktopRun run{engine, opt, {}};
    for (const DesktopExtension& ext : registry())
        if (ext.setUp && !ext.setUp(run, &error)) return badUsage(error);
    const std::string scene = opt.scene.empty() ? "demo" : opt.scene;
    if (!engine.hasScene(scene)) return badUsage("unknown scene '" + scene + "'");
    const std::string runArgs = (run.runArgs.empty() ? "--scene " + scene : run.runArgs) +
                                " --seed " + std::to_string(seed);

    startup.mark("set-up");
    // The screen's cut-outs and bars: given here, as a phone's activity passes them on.
    const std::optional<SafeAreaInsets> safeArea =
        opt.safeArea ? opt.safeArea : parseSafeArea(settings.getString("display.safe_area"));
    if (!safeArea) return badUsage("the setting display.safe_area needs four pixel counts L,T,R,B");
    // Touches come as touches and clicks as clicks, never one as the other as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A phone holds the game landscape, either way round; desktop windows ignore this.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return failure(std::string("no window: SDL does not start: ") + SDL_GetError());
    Sdl sdl;
    startup.mark("sdl");
#ifdef QB_GLES
    const bool es = true;
#else
    const bool es = opt.gles || settings.getBool("display.gles");
#endif
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const int width =
        opt.width.value_or(scriptW > 0 ? scriptW : settings.getInt("display.width", 1280));
    const int height =
        opt.height.value_or(scriptH > 0 ? scriptH : settings.getInt("display.height", 720));
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt.fullscreen || settings.getBool("display.fullscreen"))
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Quobblet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(width, 64), std::max(height, 64), flags);
    if (!sdl.window) return failure(std::string("no window: ") + SDL_GetError());
    startup.mark("window");
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context)
        return failure(
            std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
            SDL_GetError());
    const int swapInterval = !fixedRun && settings.getBool("display.vsync", true) ? 1 : 0;
    SDL_GL_SetSwapInterval(swapInterval);
    logLine(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    startup.mark("context");

    const std::string driver =
        std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " " +
        reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Pictures pictures;
    for (const DesktopExtension& ext : registry())
        if (ext.pictures.names) pictures.add(ext.pictures);
    // ES drivers name themselves apart, so their pictures keep a folder of their own rather than
    // replacing the 3.3 context's at every change.
    std::string pictureDir = pictureCacheDir();
    if (!pictureDir.empty() && gl::isEs()) pictureDir += "-es";
    const PictureCache cache(pictureDir, pictureStamp(driver, pictures.names()));
    const std::string font =
        assetOrAbsolutePath(settings.getString("text.font", "fonts/DejaVuSans.ttf"));
    std::optional<Drawing> drawing;
    drawing.emplace(pictures, &cache, font);
    startup.mark("font");
    if (!drawing->init()) return failure("the shaders do not build (see the log)");
    // A context lost while the app was away (SDL has made the new one current): every object of
    // the old one is gone, so the drawing is made again whole in the new one.
    auto rebuildDrawing = [&]() -> bool {
        gl::contextReplaced();
        drawing.reset();
        sdl.context = SDL_GL_GetCurrentContext();
        SDL_GL_SetSwapInterval(swapInterval);
        drawing.emplace(pictures, &cache, font);
        logLine("The GL context was replaced; the drawing is made again in the new one");
        return drawing->init();
    };
    startup.mark("shaders");
    // Sound starts after the first frame: opening the device and loading the music would hold
    // the first picture back, and the sounds of the first frame wait for it.
    Audio audio;
    bool audioOpen = false;

    Input& in = engine.input();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
    if (player && scriptW > 0)
        in.setScreenSize(scriptW, scriptH);
    else
        in.setScreenSize(dw, dh);
    in.setSafeArea(*safeArea);
    std::optional<InputRecorder> recorder;
    if (!opt.record.empty())
        recorder.emplace(
            in.screenWidth(), in.screenHeight(),
            std::vector<std::string>{
                "recorded by quobblet " + runArgs,
                // The line the replay checker and quobblet-sim's users read to play it again.
                "run: " + runArgs,
                "replay: quobblet-sim " + runArgs +
                    " --input THIS_FILE (with the same preference store)"});
    InputFeed feed(in, recorder ? &*recorder : nullptr);
    SdlInput devices;
    // Text input is on by default on the desktop; it follows the focus of a text field instead.
    SDL_StopTextInput();
    engine.loadSceneNow(scene);
    startup.mark("scene");

    const float effects = std::clamp(settings.getFloat("audio.effects_volume", 1.f), 0.f, 1.f);
    long frames = 0;
    FrameClock clock;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    int exitCode = 0;
    bool toBackground = false;
    for (bool running = true; running;) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(sdl.window, &ww, &wh);
        SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
        const Vec2 drawable(static_cast<float>(dw), static_cast<float>(dh));
        const Vec2 windowSize(static_cast<float>(ww), static_cast<float>(wh));
        // Going to the background stops the polling at once: on a phone the next poll blocks until
        // the app comes back, and the level must pause and the store be written before that.
        for (SDL_Event e; !toBackground && SDL_PollEvent(&e);) {
            if (e.type == SDL_QUIT) running = false;
            if (const AppChange change = appChangeOf(e); change != AppChange::None) {
                if (change == AppChange::Background) toBackground = true;
                if (change == AppChange::ContextReset && !rebuildDrawing()) {
                    exitCode = failure("the shaders do not build in the new GL context");
                    running = false;
                }
                if (toBackground && !player) {
                    devices.release(feed);
                    feed.focusLost();
                }
                continue;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_F11 ||
                 (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                toggleFullscreen(sdl.window);
                continue;
            }
            if (player) continue;  // a replay ignores live input
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                devices.release(feed);
                feed.focusLost();
            }
            devices.handle(e, drawable, windowSize, feed);
        }
        if (!player) {
            // Where an extension names a point to steer from (a walker led by touch), the keys
            // steer a finger ahead of it; otherwise they push the joystick.
            std::optional<Vec3> from;
            for (const DesktopExtension& ext : registry())
                if (ext.keyWalker && (from = ext.keyWalker(engine))) break;
            std::optional<Vec2> walker;
            if (from)
                if (Camera* cam = Camera::main(engine)) {
                    const Vec3 p = cam->worldToScreenPoint(*from);
                    walker = Vec2(p.x, p.y);
                }
            devices.setTyping(engine.ui().focusedField() != nullptr);
            devices.updateJoystick(feed, !from, walker);
            if (in.screenWidth() != dw || in.screenHeight() != dh) feed.screen(dw, dh);
        }

        int steps = 1;
        if (!fixedRun && !toBackground) {
            const Uint64 now = SDL_GetPerformanceCounter();
            steps = clock.framesFor(static_cast<double>(now - last) / ticks);
            last = now;
        }
        for (int i = 0; i < steps && running; ++i) {
            if (player) {
                player->beforeFrame(engine);
                if (player->failed()) {
                    std::cerr << "quobblet: " << player->error() << "\n";
                    exitCode = 2;
                    running = false;
                    break;
                }
            }
            if (recorder) recorder->beforeFrame();
            engine.step(static_cast<float>(kFrameTime));
            ++frames;
            if (player && player->finished() && !fixedRun) {
                player.reset();
                logLine("Replay of " + opt.replay + " finished; live input from here");
            }
            if (opt.frames && frames >= *opt.frames) running = false;
            if (device.quitRequested) running = false;
            if (opt.backgroundAt && frames == *opt.backgroundAt) playBackgroundTrip(500);
        }
        if (audioOpen) audio.update(engine, effects);
        startup.mark("steps");
        if (toBackground && running) {
            // The step above saw the focus loss (a level opened its pause panel); what it left
            // unsaved goes to disk before the app may be stopped in the background.
            toBackground = false;
            commitPrefs();
            audio.pause(true);
            logLine("In the background: the level is paused and the store written");
            bool contextReset = false;
            running = waitInBackground(&contextReset);
            audio.pause(false);
            if (running && contextReset && !rebuildDrawing()) {
                exitCode = failure("the shaders do not build in the new GL context");
                running = false;
            }
            clock = FrameClock();  // no catch-up for the time away
            last = SDL_GetPerformanceCounter();
            if (!running) break;
        }

        // A run taking a series of shots draws only the frames it keeps.
        const auto shotsNow = [&, at = frames] {
            return std::any_of(opt.shots.begin(), opt.shots.end(),
                               [at](const auto& shot) { return shot.first == at; });
        };
        const bool drawn = opt.shots.empty() || !running || shotsNow();
        if (drawn) {
            glViewport(0, 0, dw, dh);
            const float sw = static_cast<float>(in.screenWidth()),
                        sh = static_cast<float>(in.screenHeight());
            drawing->draw(engine, sw, sh, Vec2(dw / sw, dh / sh));
            startup.mark("draw");
        }
        for (const auto& [frame, file] : opt.shots)
            if (frame == frames && exitCode == 0 && !saveScreenshot(file, dw, dh, &error))
                exitCode = failure(error);
        if (!running && exitCode == 0 && !opt.screenshot.empty()) {
            if (!saveScreenshot(opt.screenshot, dw, dh, &error)) exitCode = failure(error);
        }
        if (drawn) SDL_GL_SwapWindow(sdl.window);
        startup.firstFrame();
        if (opt.loseContextAt && frames >= *opt.loseContextAt && running) {
            opt.loseContextAt.reset();
            if (!playContextLoss(sdl.window, &sdl.context, &error)) {
                gl::contextReplaced();  // the old objects went with the old context
                return failure(error);
            }
        }
        if (!audioOpen) {
            audio.open(assetPath("audio"));
            audioOpen = true;
        }
        if (!fixedRun) {
            // Without a working vsync (off, or a virtual display) drawing would spin as fast as
            // it can: never draw more often than the game steps.
            const double wait = FrameClock::waitAfter(
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticks);
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    if (recorder && !recorder->save(opt.record, &error)) return failure(error);
    if (exitCode == 0 && (!opt.screenshot.empty() || !opt.shots.empty()) && frames < *opt.frames)
        return failure("the window was closed before frame " + std::to_string(*opt.frames) +
                       "; no screenshot taken");
    return exitCode;
}

}  // namespace qb
