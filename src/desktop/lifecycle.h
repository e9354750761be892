#pragma once
// The app's life as SDL reports it: going to the background and coming back (a phone's home
// button, a call), and a GL context that had to be made anew meanwhile. And, for tests and
// development, the same things played in a desktop window.
#include <SDL.h>

#include <string>

namespace qb {

enum class AppChange { None, Background, Foreground, ContextReset };

// What an event means for the app's life. Background and Foreground each come as a pair of
// events (WILL... and DID...); both map to the same change.
AppChange appChangeOf(const SDL_Event& e);

// In the background nothing steps or draws: waits until the app comes back (true) or must quit
// (false). On a phone SDL blocks in here until the activity resumes. *contextReset is set when
// SDL says it had to make a new context meanwhile.
bool waitInBackground(bool* contextReset);

// Sends the app to the background now and brings it back `awayMs` later, with the events a phone
// sends.
void playBackgroundTrip(Uint32 awayMs);

// Destroys the window's GL context and makes a new one current with the same attributes, then
// says so with the event SDL sends on a phone when it had to do the same. False with *error when
// no new context can be made.
bool playContextLoss(SDL_Window* window, SDL_GLContext* context, std::string* error);

}  // namespace qb
