// The Leaderboards page: an empty place in the frame until the leaderboard client lands.
#include "shell/wizard.h"

namespace setup {

void Wizard::leaderboards_page() {}

}  // namespace setup
