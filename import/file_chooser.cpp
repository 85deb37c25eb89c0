// The in-launcher file chooser, drawn by the frame in place of the page while
// it is open. Its listing and buttons come with the chooser itself; closing
// already works, so the frame's Back can always leave it.
#include "shell/wizard.h"

namespace setup {

void Wizard::controller_files() {}

void Wizard::close_picker() {
    picker_open = false;
    // The page's first widget takes the focus again.
    focus_request = true;
}

}  // namespace setup
