// The Controls page: an empty place in the frame until the control bindings land.
#include "shell/wizard.h"

namespace setup {

void Wizard::controls_page() {}

}  // namespace setup
