#pragma once
// The wizard's run, called by the entry point once the window, the toolkit
// and the logo stand: it builds the wizard, gives the first update check a
// moment, then runs frame passes until the player quits or the update takes
// over. The wizard is gone when it returns, before its caller releases what
// it was given.
#include <SDL3/SDL.h>

#include <string>

#include "base/paths.h"

struct ImFont;

namespace setup {

class FrameLoop;
class InputFeeder;

struct WizardStart {
    SDL_Window* window = nullptr;
    ImFont* heading_font = nullptr;
    SDL_Texture* logo = nullptr;
    InputFeeder* feeder = nullptr;  // only in the test installation
};

void run_wizard(const WizardStart& start, FrameLoop& loop, Paths paths, std::string pending_watch);

}  // namespace setup
