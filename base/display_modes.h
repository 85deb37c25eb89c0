#pragma once
// Overlay positions, fullscreen output sizes and windowed sizes, and their
// text forms. The game program reads the same settings, so the keywords and
// labels here are a shared format: change them only together with the game.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace vosca_extend {

// Where a HUD overlay item is drawn; the numbers are stored by older files.
enum class Position : int {
    off = 0,
    top_center = 1,
    bottom_left = 2,
    bottom_right = 3,
    bottom_center = 4,
    top_right = 5,
};

// The stored keyword of each position, in value order.
inline constexpr std::array<const char*, 6> position_values = {"off",          "top-center",    "bottom-left",
                                                               "bottom-right", "bottom-center", "top-right"};

// The position whose keyword equals `keyword` exactly (case and blanks
// matter), else `fallback`.
Position configured(std::string_view keyword, Position fallback);

}  // namespace vosca_extend

namespace vosca_output {

// A fullscreen output size; 0 by 0 is the display's native mode, and any
// size that is not positive both ways is shown as native.
struct ModeSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ModeSize&) const = default;
};

// "Native", or width "x" height such as "1920x1080".
std::string label(ModeSize size);

// The positive sizes only, largest area first (the wider first at equal
// area), each size once.
std::vector<ModeSize> distinct_modes(std::vector<ModeSize> modes);

}  // namespace vosca_output

namespace vosca_window_size {

// A windowed size in pixels.
struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const Size&) const = default;
};

// Width "x" height in signed decimal, such as "640x480".
std::string size_label(Size size);

// A strict non-negative decimal number (digits only, leading zeros allowed,
// at most the largest signed 32-bit value); 0 for any other text, so 0 also
// means "no valid number".
int number(std::string_view text);

}  // namespace vosca_window_size

namespace setup::output_resolution {

// What the launcher window's display offers for fullscreen output.
struct DisplayModes {
    std::uint32_t display = 0;                  // SDL display id; 0 when there is none
    vosca_output::ModeSize desktop;             // 0 by 0 when unknown
    std::vector<vosca_output::ModeSize> modes;  // as distinct_modes orders them
};

// The display of `window`, or the primary display when there is no window
// (null) or SDL cannot tell. Never fails: no display gives an empty result.
// Needs SDL's video subsystem; interface thread.
DisplayModes modes_for_window(SDL_Window* window);

// Stores the chosen size as "output_resolution" of section "display" in
// "launcher.ini" of `data_folder` at once: "native" for 0 by 0, else the
// label. Throws the settings store's save errors.
void save_mode(const std::filesystem::path& data_folder, vosca_output::ModeSize size);

}  // namespace setup::output_resolution
