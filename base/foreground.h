#pragma once
// Who may own the foreground. Windows hands the foreground only to a
// process the foreground process allows, and raises a window only when its
// process owns the foreground; other systems have no such rule, so there
// these answer that nothing needs doing.
#include <cstdint>

struct SDL_Window;

namespace setup {

// Lets the process with this id (the game just started) take the foreground.
void allow_foreground(std::int64_t process_id);

// True when the window has a native handle and is not the foreground window,
// so raising it needs the forced raise.
bool needs_forced_raise(SDL_Window* window);

}  // namespace setup
