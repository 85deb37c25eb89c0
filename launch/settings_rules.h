#pragma once
// The rules of the Graphics, Sound and HUD pages that need no frame: how a
// stored window size is read and labelled, which window sizes fit the
// display, when the fullscreen size list is read again, which HUD item
// shows where when two claim one position, and the test tone's samples.
// Pure functions; the pages only measure, ask these and draw.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/display_modes.h"
#include "base/vocabularies.h"

namespace setup {

// A signed decimal integer filling the whole text, else 0 (also when it
// does not fit in an int): a hand-edited number never throws.
int whole_number(std::string_view text);

// The window size the game opens with, from "window_size" and the older
// "scale" of [display]: "custom", "custom:<w>x<h>" with both sides above 0,
// "<n>x" with n from 1 to 10; anything else falls back to the scale when it
// is 1 to 10, else to the multiple 3.
vosca_window_size::Choice parse_window_size(std::string_view window_size, std::string_view scale);

// "3x (960x720)", "Custom (1280x960)" or plain "Custom" (Japanese: カスタム).
std::string window_size_label(const vosca_window_size::Choice& choice, bool japanese);

// The size the game opens a choice at; 0 by 0 for a custom choice without a size.
vosca_window_size::Size saved_window_size(const vosca_window_size::Choice& choice);

// Frame sizes around the game's window (left, right, top, bottom).
struct WindowBorders {
    int left = 8;
    int right = 8;
    int top = 48;
    int bottom = 16;
    bool operator==(const WindowBorders&) const = default;
};

// The borders to allow for: the launcher window's own, negatives raised to
// 0, when the display's bounds were read, the window is not fullscreen and
// the query answered; else the usual desktop frame.
WindowBorders usable_borders(bool bounds_read, bool fullscreen, std::optional<WindowBorders> queried);

// Room for the game's window: the usable bounds less the borders. Not
// clamped, so a negative side means the display is smaller than its frame.
struct WindowArea {
    int width = 0;
    int height = 0;
};
WindowArea available_window_area(int usable_width, int usable_height, const WindowBorders& borders);

// Whether the multiple 1 to 10 fits the area (negative sides count as 0).
bool multiple_fits(int multiple, WindowArea area);

// Whether the saved size is known to be larger than the area: only when the
// area and the size are both known (above 0 both ways).
bool saved_size_too_large(WindowArea area, vosca_window_size::Size saved);

// Whether the fullscreen size list must be read again: its time is up, or
// the launcher window is on another display than the one listed.
bool display_modes_stale(std::uint64_t now, std::uint64_t until, std::uint32_t window_display,
                         std::uint32_t listed_display);
inline constexpr std::uint64_t display_modes_lifetime_ms = 1000;

// Where the HUD items are stored to show.
struct HudPlacement {
    vosca_extend::Position credits = vosca_extend::Position::bottom_center;
    int rank_display = 3;   // vosca_rank::displays index; 0 off
    int rank_location = 0;  // vosca_rank::locations index
    vosca_extend::Position next_extend = vosca_extend::Position::off;
    vosca_extend::Position fps = vosca_extend::Position::off;
    vosca_extend::Position p2_prompt = vosca_extend::Position::top_right;
};

// The position a rank location index stands for.
vosca_extend::Position rank_position(int location);

// Where each item really shows (indexed by vosca_hud::Item): the Player 2
// prompt, the credits, the rank (while shown), the Next Extend score and the
// FPS counter claim positions in that order; an item whose stored position is
// the prompt's top-right corner, or already claimed, is hidden (off).
std::array<vosca_extend::Position, 4> effective_positions(const HudPlacement& placement);

// Which positions (indexed by vosca_extend::Position) item `item` may move
// to: off always; no position another of the four items shows at, nor
// top-right while the Player 2 prompt is on.
std::array<bool, 6> available_positions(const HudPlacement& placement, vosca_hud::Item item);

// Whether the Player 2 prompt may take top-right: it holds it already, or no
// item shows there.
bool p2_top_right_available(const HudPlacement& placement);

// The test tone: 0.3 s of a 440 Hz sine at amplitude 0.2, mono 44100 Hz, with
// a 10 ms fade-in and a fade-out over the last 1/18 s, so it starts and ends
// without a click.
inline constexpr int tone_rate = 44100;
inline constexpr std::size_t tone_sample_count = 13230;
std::vector<float> test_tone();

}  // namespace setup
