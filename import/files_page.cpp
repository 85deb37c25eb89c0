#include "shell/wizard.h"

namespace setup {

void Wizard::cancel_saturn_badge_check() {
    if (saturn_check.valid()) check_progress.cancel.exchange(true);
}

}  // namespace setup
