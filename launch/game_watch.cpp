#include "shell/wizard.h"

namespace setup {

// Until the game launch lands, no game is ever running.
bool Wizard::poll_running_game() {
    return false;
}

}  // namespace setup
