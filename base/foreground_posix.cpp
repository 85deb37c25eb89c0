#include "base/foreground.h"

namespace setup {

void allow_foreground(std::int64_t) {}

// No Windows handle: an ordinary raise is all the window system offers.
bool needs_forced_raise(SDL_Window*) { return false; }

}  // namespace setup
