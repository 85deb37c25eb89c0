// The Graphics page: an empty place in the frame until the settings pages land.
#include "shell/wizard.h"

namespace setup {

void Wizard::graphics_page() {}

}  // namespace setup
