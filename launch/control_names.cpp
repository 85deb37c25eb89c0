// Names of gamepad inputs as the player knows them. Until the control
// bindings land, a stored name is shown as SDL names it.
#include "shell/wizard.h"

namespace setup {

std::string Wizard::friendly_pad(SDL_Gamepad*, const std::string& stored) {
    return stored;
}

}  // namespace setup
