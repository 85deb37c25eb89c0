// The shell's calls into the online subsystem; empty until it lands.
#include "shell/wizard.h"

namespace setup {

void Wizard::poll_scores() {}

void Wizard::refresh_replays() {}

// Replay transfers and the replay library's import and export come with the
// online subsystem; the import poll already calls them in their places.
void Wizard::poll_replay_transfer() {}

void Wizard::import_replay(const std::filesystem::path&) {}

void Wizard::export_replay(const std::filesystem::path&) {}

void Wizard::request_board(std::uint32_t page_number, bool) { board_page = page_number; }

}  // namespace setup
