/*
 * Sorts SDL's events into changes of the app's life and waits out the time in the background. The
 * play functions put the same event types on SDL's queue, so appChangeOf() treats a played trip or
 * context loss like a real one.
 */
#include "desktop/lifecycle.h"

namespace qb {

namespace {

void pushEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// SDL runs timer callbacks on a thread of their own, from which SDL_PushEvent may be called.
Uint32 bringBack(Uint32, void*) {
    pushEvent(SDL_APP_WILLENTERFOREGROUND);
    pushEvent(SDL_APP_DIDENTERFOREGROUND);
    return 0;  // once
}

}  // namespace

AppChange appChangeOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return AppChange::Background;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            return AppChange::Foreground;
        case SDL_RENDER_DEVICE_RESET:
            return AppChange::ContextReset;
        default:
            return AppChange::None;
    }
}

bool waitInBackground(bool* contextReset) {
    // Other events are taken off the queue and dropped. The first foreground event ends the wait,
    // so the second of the pair is left for the caller. *contextReset is never cleared here: the
    // caller sets it to false beforehand.
    for (SDL_Event e; SDL_WaitEvent(&e);) {
        if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) return false;
        const AppChange change = appChangeOf(e);
        if (change == AppChange::ContextReset) *contextReset = true;
        if (change == AppChange::Foreground) return true;
    }
    return false;  // the event queue is gone
}

void playBackgroundTrip(Uint32 awayMs) {
    if (!SDL_WasInit(SDL_INIT_TIMER)) SDL_InitSubSystem(SDL_INIT_TIMER);
    pushEvent(SDL_APP_WILLENTERBACKGROUND);
    pushEvent(SDL_APP_DIDENTERBACKGROUND);
    SDL_AddTimer(awayMs, bringBack, nullptr);
}

bool playContextLoss(SDL_Window* window, SDL_GLContext* context, std::string* error) {
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(*context);
    *context = SDL_GL_CreateContext(window);
    if (!*context) {
        *error = std::string("no new GL context after the old one was lost: ") + SDL_GetError();
        return false;
    }
    pushEvent(SDL_RENDER_DEVICE_RESET);
    return true;
}

}  // namespace qb
