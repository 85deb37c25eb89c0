#pragma once
// The start-up update screen and what it asks the frame loop to do.
#include <string>
// What the start-up update screen asks the frame loop to do after a frame.
namespace setup {

class Wizard;

namespace startup_update {
inline constexpr int keep = 0;           // keep showing the screen
inline constexpr int dismissed = 1;      // hide it for the rest of the run
inline constexpr int start_upgrade = 2;  // start the package download
inline constexpr int open_notes = 3;     // open the release notes
// The screen's answer when several of its controls were used in one frame:
// leaving wins over upgrading, upgrading over the notes.
constexpr int answer(bool later, bool upgrade, bool notes) {
    return later ? dismissed : upgrade ? start_upgrade : notes ? open_notes : keep;
}
}  // namespace startup_update

class LauncherUpdate;

// The Files page's line on the update check while nothing is on offer: the
// check running, up to date (only without installed notes, whose What's new
// carries that hint), or the failure; empty otherwise.
std::string files_page_update_line(const LauncherUpdate& update, bool japanese);

// The large upgrade button of both update screens; true in the frame it is pressed.
bool upgrade_button(Wizard& wizard, const char* label, bool full_width);

}  // namespace setup
