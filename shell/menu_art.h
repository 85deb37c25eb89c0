#pragma once
// The menu look and the pixel-art buttons and legends drawn in the game's own
// 8x8 font (glyph table format: shell/game_art.h).
//
// Contract: interface thread, inside an ImGui frame. Nothing here reports an
// error. Where the pixel font cannot show a text (a byte outside 32..126, or
// too wide even at scale 2) the legend falls back to the ImGui font, so a
// label is never lost. The layout is a pure function (`layout_legend`) and so
// is the glyph drawing (`draw_pixel_text`, `draw_icon_tile`); `Art` only feeds
// them and forwards their squares to the window's draw list.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <imgui.h>

namespace setup {
namespace menu {

// The menu look: a dark-blue, amber-accented theme over the launcher's base
// style, pushed for one frame. Construct it at the start of the frame and let
// it go out of scope at the end; its destructor pops exactly what it pushed,
// also when an exception leaves the frame.
class Style {
public:
    explicit Style(bool apply);
    ~Style();
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

    // Forgets what was pushed, so the destructor pops nothing: for a caller
    // that pops `count` colours and the 3 style variables itself.
    void release();

    int count = 0;         // colours pushed so far
    bool applied = false;  // the look was pushed (colours and the 3 style variables)
};

// Number of colours and style variables the menu look pushes.
inline constexpr int style_colour_count = 22;
inline constexpr int style_var_count = 3;

// Receives one lit pixel of the pixel font: a filled square at (x, y) of
// side `size` in the opaque colour 0xRRGGBB.
using FillSquare = std::function<void(float x, float y, float size, std::uint32_t rgb)>;

// ImGui font width of a text at a font size.
using MeasureText = std::function<float(std::string_view text, float size)>;

// The part of a label that is shown: the text before the first "##".
std::string_view legend_text(std::string_view label);

// Width of a text in pixel-font units: 4 for a space, comma or full stop
// (half-width glyphs), 8 for every other byte.
int legend_units(std::string_view text);

// Where and how a legend is drawn inside its box.
struct LegendLayout {
    std::string_view text;    // the part shown
    bool pixel_font = false;  // true: the pixel font; false: the ImGui font
    int scale = 0;            // scale after fitting (the pixel square's side)
    float font_size = 0;      // ImGui font size (ImGui font only)
    float text_width = 0;     // drawn width in pixels
    ImVec2 text_pos;          // top-left of the text
    bool icon = false;        // the icon tile is drawn
    ImVec2 icon_pos;          // its top-left
};

// Fits `label` into the box from `min` to `max` (screen pixels). Printable
// ASCII uses the pixel font, lowering the scale (not below 2) until it fits;
// otherwise, or when it still does not fit, the ImGui font at 21 (scale up to
// 2) or 34 pixels, shrunk to the box width. The icon tile is placed before a
// centred text when asked for, held (`have_icon`) and 14 x scale plus the
// text fits. `measure` is asked only for the ImGui font.
LegendLayout layout_legend(ImVec2 min, ImVec2 max, std::string_view label, int scale, bool centred, bool icon_wanted,
                           bool have_icon, const MeasureText& measure);

// Draws printable ASCII `text` from top-left (x, y) with a 3040-byte glyph
// table: a space advances 4 x scale, a comma or full stop draws its left 4
// columns and advances 4 x scale, others draw 8 columns and advance 8 x scale.
// Palette index 0 is not drawn; 8 to 13 take the warm colours when
// `highlighted`, every other index the HUD palette.
void draw_pixel_text(float x, float y, std::string_view text, int scale, const std::uint8_t* glyphs3040,
                     bool highlighted, const FillSquare& fill);

// Draws the 32-byte icon tile from top-left (x, y); indices 8 to 13 always
// take the warm colours.
void draw_icon_tile(float x, float y, int scale, const std::uint8_t* tile32, const FillSquare& fill);

// Pixel-art drawing with the game's art taken from the installed data: its
// glyph table when present, else the start-up font, and its icon tile. Both
// are read when drawing, so they must outlive the Art.
struct Art {
    const std::optional<std::array<std::uint8_t, 3040>>& game_font;
    const std::optional<std::array<std::uint8_t, 32>>& game_icon_tile;

    // A button whose label is drawn by `legend` (ImGui's own label is made
    // invisible, so its ID and "##" rules still apply); a selected button is
    // filled and gets an amber bar on its left. True when pressed.
    bool button(const char* label, ImVec2 size, bool selected, int scale, bool icon) const;

    // Draws `text` inside the box from `min` to `max` (screen pixels).
    void legend(ImVec2 min, ImVec2 max, std::string_view text, int scale, bool highlighted, bool centred,
                bool icon) const;
};

}  // namespace menu
}  // namespace setup

namespace menu_tiles {

// A glyph table in the game's format built once, on first use, from SDL's
// built-in debug font, with a bright top fading downwards; used while the
// game's own font is not held. All zero (nothing drawn) when SDL cannot make
// the software surface or renderer. Safe to call from any thread.
const std::array<std::uint8_t, 3040>& startup_font();

}  // namespace menu_tiles
