#include "shell/wizard.h"

namespace setup {

// No package is ever on offer until the update client lands, so the
// start-up screen always asks to be left.
int Wizard::draw_startup_update() {
    return 1;
}

void Wizard::open_update_notes() {}

// Nothing to show while the update object stays idle.
void Wizard::update_controls(bool) {}

}  // namespace setup
