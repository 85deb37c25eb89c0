// The shell's calls into the online subsystem; empty until it lands.
#include "shell/wizard.h"

namespace setup {

// Until the score queue lands its poll is only the pilot's part of it, so
// creation and rename results are collected and link checks run.
void Wizard::poll_scores() {
    poll_pilot_rename();
    poll_pilot();
}

void Wizard::request_board(std::uint32_t page_number, bool) { board_page = page_number; }

}  // namespace setup
