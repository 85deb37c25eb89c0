#pragma once
// The system file dialogs' side of the answer box.
#include <SDL3/SDL.h>

#include <string_view>

namespace setup {

// The callback of every system file dialog; `box` is the wizard's answer box
// (`setup::Selection`). SDL may call it on a thread of its own, or on the
// interface thread before its own call returns; it touches nothing but the
// box, under the box's mutex. `paths` ends in a null entry; no list at all
// means SDL could not show the dialog, and SDL's error text is kept for the
// error line. The filter index is not used.
void SDLCALL picked(void* box, const char* const* paths, int filter);

// Whether a dialog failed (`error`: the answer box's error text) because
// this system has no way to show one at all. On Linux SDL needs a desktop
// portal or zenity, and a bare machine has neither: browsing then opens the
// in-launcher chooser instead, since retrying the system dialog cannot help.
// Windows always has its dialogs: false.
bool no_dialog_driver(std::string_view error);

}  // namespace setup
