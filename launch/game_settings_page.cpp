// The Game settings page: an empty place in the frame until the settings pages land.
#include "shell/wizard.h"

namespace setup {

void Wizard::game_settings_page() {}

}  // namespace setup
