#include "shell/wizard.h"

namespace setup {

void Wizard::poll_import() {}

bool Wizard::dialog_open() {
    std::lock_guard lock(selection.mutex);
    return selection.open;
}

}  // namespace setup
