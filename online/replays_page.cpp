// The Replays page: an empty place in the frame until the replay library lands.
#include "shell/wizard.h"

namespace setup {

void Wizard::replays_page() {}

}  // namespace setup
