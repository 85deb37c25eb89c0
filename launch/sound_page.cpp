// The Sound page: an empty place in the frame until the settings pages land.
#include "shell/wizard.h"

namespace setup {

void Wizard::sound_page() {}

}  // namespace setup
