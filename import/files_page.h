#pragma once
// The rules behind the Files page's cards and its import progress, as plain
// functions of plain values, so they are pinned by table tests and the page
// (import/files_page.cpp) only measures and draws.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/types.h"
#include "import/arcade.h"

namespace setup::files {

// The two edition cards stand side by side from this content width on
// (pixels); narrower, they are stacked.
inline constexpr float side_by_side_width = 700.0f;

// A pending arcade ZIP counts as chosen only while the file is still the one
// that was validated: the path is set, the stamp taken at validation is held,
// the path names a regular file (links followed) and its size and
// modification time both equal that stamp. Any file-system error means not
// chosen. Queries the file system; never throws.
bool zip_selected(const std::filesystem::path& zip, const std::optional<arcade::Stamp>& stamp);

// What the arcade card shows.
struct ArcadeCard {
    enum class Progress { none, game_only, bios_only };

    bool bios_done = false;
    bool game_done = false;
    bool bios_highlighted = false;  // the button to press next, while no edition is installed
    bool game_highlighted = false;
    bool error_line = false;  // installed images that failed verification
    Progress progress = Progress::none;
};

// `ready`: the installed images are verified. `bios_selected` and
// `game_selected`: zip_selected of the pending ZIPs. `nothing_installed`:
// neither edition is installed. `installed`: the arcade images are installed.
ArcadeCard arcade_card(bool ready, bool bios_selected, bool game_selected, bool nothing_installed, bool installed);

// The Saturn card's status line.
enum class SaturnLine { none, ready, checking, failed };

// The first that applies: verified, a check task is held, the disc's stamp is
// present or the disc counts as installed (failed), else no line.
SaturnLine saturn_line(bool verified, bool checking, bool stamp_present, bool installed);

// The running import's progress as the bar shows it: a fraction 0 to 1, or
// none for an indeterminate bar. A Saturn import goes by bytes (an unknown
// total is indeterminate), the others by their step out of 3; a set cancel
// flag always gives an indeterminate bar.
std::optional<float> import_fraction(Game kind, std::int32_t step, std::uint64_t done, std::uint64_t total,
                                     bool cancel);

// The label above the bar: what the import is doing, then the edition's name.
std::string import_label(Game kind, std::int32_t step, bool cancel, bool japanese);

}  // namespace setup::files
