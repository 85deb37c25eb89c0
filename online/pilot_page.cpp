// The Pilot page's pilot section: empty until the pilot identity lands; the
// frame draws the page's heading and its Back button around it.
#include "shell/wizard.h"

namespace setup {

void Wizard::score_setup() {}

}  // namespace setup
