// The shell's calls into the online subsystem; empty until it lands.
#include "shell/wizard.h"

namespace setup {

void Wizard::request_board(std::uint32_t page_number, bool) { board_page = page_number; }

}  // namespace setup
