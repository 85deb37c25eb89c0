#pragma once
// The system file dialogs' side of the answer box.
#include <SDL3/SDL.h>

namespace setup {

// The callback of every system file dialog; `box` is the wizard's answer box
// (`setup::Selection`). SDL may call it on a thread of its own, or on the
// interface thread before its own call returns; it touches nothing but the
// box, under the box's mutex. `paths` ends in a null entry; no list at all
// means SDL could not show the dialog, and SDL's error text is kept for the
// error line. The filter index is not used.
void SDLCALL picked(void* box, const char* const* paths, int filter);

}  // namespace setup
