// The HUD page: an empty place in the frame until the settings pages land.
#include "shell/wizard.h"

namespace setup {

void Wizard::hud_page() {}

}  // namespace setup
