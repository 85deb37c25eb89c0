#pragma once
// The drawing kit every page uses on top of Dear ImGui: wrapped text in a
// colour, the page texts of the launcher's language, tooltips wrapped to the
// window and placed clear of their item, its neighbours and the tab bar, IDs
// for outside text, the settings-row label, the radio-button row and a combo
// box whose tooltip stays quiet after its list closes. The launcher's primary
// button is `setup::Wizard::button` (it needs the look) and the menu look and
// pixel-art legends are in shell/menu_art.h.
//
// Contract: interface thread, inside an ImGui frame and window. Every push is
// popped before the function returns. Texts are drawn unformatted: a label or
// tooltip that came from a file or a server is never read as a format string.
// The layout rules are pure functions below, so they can be tested without a
// frame; the drawing functions only measure, ask them and draw.
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace setup {

// Narrowest label column of a settings row, so that rows line up on a page.
inline constexpr float label_column_min = 164.0f;

// Where the widget of a settings row starts, from the start of the line: the
// label and one item spacing, but never less than `label_column_min`.
float label_column(float label_width, float item_spacing);

// The page text in the launcher's language: `japanese_text` when the
// launcher speaks Japanese, else `english`.
inline const char* tr(bool japanese, const char* english, const char* japanese_text) {
    return japanese ? japanese_text : english;
}

// Width of a stretch of text in the font it is drawn in.
using TextWidth = std::function<float(std::string_view text)>;

// Breaks `text` into lines no wider than `width`, as a reader expects: after
// blanks (dropped at the break), after punctuation and between Japanese
// characters, but never inside a number ("32,000" and "1.5" stay whole) and
// not before closing or after opening Japanese punctuation. A "\n" always
// ends a line. A run with no break that is wider than a line on its own is
// cut where it overflows, so every line but such a run's single characters
// fits. The lines are views into `text`.
std::vector<std::string_view> wrap_lines(std::string_view text, float width, const TextWidth& measure);

// Draws `text` in `colour`, wrapped at the right edge of the window's content
// by `wrap_lines`.
void body_text(std::string_view text, const ImVec4& colour);

// A screen rectangle, from its top-left to its bottom-right corner.
struct Box {
    ImVec2 min;
    ImVec2 max;
};

// The top-left corner of a tooltip of `size` for the item from `item_min` to
// `item_max`, inside the screen area from `view_min` to `view_max`, `gap`
// pixels from the item: above the item when it fits there, else to its
// right, else to its left, else below it, else above or below one of the
// boxes in the way (the nearest first), taking the first place that stays
// inside the area and covers neither the item nor any box of `keep_free`
// (the next control in focus order, the tab bar, the page's heading line)
// nor any of `neighbours` (the controls a press of an arrow or the D-pad
// goes to from the item). Where no place keeps the neighbours free too, the
// first that keeps the item and `keep_free` free; where none does, it goes
// below the item, kept inside the area: the item itself is never covered
// while there is room.
ImVec2 tooltip_position(ImVec2 item_min, ImVec2 item_max, ImVec2 size, ImVec2 view_min, ImVec2 view_max, float gap,
                        std::span<const Box> keep_free = {}, std::span<const Box> neighbours = {});

// The size of a tooltip's text with its lines wrapped at `wrap_width`.
using WrappedTextSize = std::function<ImVec2(float wrap_width)>;

// How a tooltip is drawn and where it goes.
struct TooltipPlan {
    ImVec2 padding;  // inside its border, on each side
    float wrap_width = 0;
    ImVec2 size;  // the whole tooltip: text, padding and border
    ImVec2 at;    // its top-left corner
};

// Lays out a tooltip for the item from `item_min` to `item_max` inside the
// view from `view_min` to `view_max`. Its lines wrap to the room the view
// gives (the view's width less the padding and `border` on either side), or
// at `wanted_wrap` where that is > 0 and narrower, so that the toolkit, which
// cuts a tooltip wider than the view, never has to; it goes where
// `tooltip_position` puts it. The `paddings` are tried in turn, the look's
// first: the first whose tooltip keeps its item, `keep_free` and `neighbours`
// free is taken; where none does, the first, which `tooltip_position` then
// keeps off the item and `keep_free` where it can.
TooltipPlan plan_tooltip(const WrappedTextSize& text_size, float wanted_wrap, std::span<const ImVec2> paddings,
                         float border, ImVec2 item_min, ImVec2 item_max, ImVec2 view_min, ImVec2 view_max, float gap,
                         std::span<const Box> keep_free = {}, std::span<const Box> neighbours = {});

// The controls of `controls` that a press of an arrow key or the D-pad goes
// to from `item`, one at most for each of the four directions, scored as the
// toolkit's navigation scores them (the nearest box in that quadrant, ties
// broken by the nearest centre). A move up or down starts from the item's
// left edge, or from its centre after a move sideways, so the nearest of
// both is kept for those two directions; a move sideways starts from the
// item's middle line. Boxes equal to the item's are the item itself.
std::vector<Box> nearest_neighbours(const Box& item, std::span<const Box> controls);

// Marks a box tooltips leave free in this frame, besides their item and its
// neighbours: the window frame's tab bar and the page's heading line, so that
// a player moving the focus through a page still sees which page they are
// on. Interface thread.
void keep_tooltips_off(ImVec2 min, ImVec2 max);

// Records the last item, when it is a visible control (it has an ID), as one
// of this frame's controls, among which a shown tooltip finds its item's
// neighbours. The kit's buttons, option rows, combos and every item given a
// tooltip record themselves; a page records a plain toolkit control that
// stands beside a control with a tooltip. Interface thread.
void record_control();

// Whether the last item may show its tooltip now: it is visible, not held,
// hovered in the toolkit's tooltip sense (the pointer rested on it, or the
// keyboard or gamepad cursor is on it) and no popup is open. `flags` adds
// hovered flags, such as a delay of its own or disabled items.
bool tooltip_allowed(ImGuiHoveredFlags flags = 0);

// Shows `text` unformatted as the last item's tooltip, in the font it is
// called in, laid out by `plan_tooltip` in the main viewport (less the
// toolkit's safe-area margin) clear of the boxes of `keep_tooltips_off` and
// of the item's neighbours among the controls recorded in this frame. It is
// drawn by `draw_tooltips`, once the frame's later controls are known too.
// Its lines wrap by `wrap_lines` to the room the viewport gives, or at
// `wrap_width` where that is > 0 and narrower; a "\n" starts a new line
// either way.
void show_tooltip(std::string_view text, float wrap_width = 0.0f);

// The last item's tooltip when `tooltip_allowed(flags)`; `text` may be null.
// Records the item as a control either way.
void item_tooltip(const char* text, ImGuiHoveredFlags flags = 0);

// Draws the tooltips shown in this frame and forgets the frame's boxes. The
// window frame calls it after its window, inside its look, and the frame
// loop once more before it renders; a tooltip not drawn by the end of its
// frame is dropped. Interface thread, inside a frame.
void draw_tooltips();

// A tooltip that waits for the next control in focus order, so that it is
// placed clear of that control too: `hold` right after its item, then
// `show_beside_last_item` right after the next control, or `show` where no
// control follows. Holds one tooltip at a time; a new `hold` drops one that
// was never shown.
class HeldTooltip {
public:
    void hold(const char* text, ImGuiHoveredFlags flags = 0);
    void show_beside_last_item();
    void show();

private:
    void show_clear_of(std::span<const Box> next);
    std::string text;
    Box item{};
    bool pending = false;
};

// Pushes an ID scope named by text from outside (a path, a key name, a
// server's id). The toolkit starts an ID afresh at "###" inside the text it
// hashes, so "a###x" and "b###x" would share one scope: the text is hashed in
// the form of `outside_id`. Pop it with ImGui::PopID.
void push_outside_id(std::string_view text);

// `text` rewritten so that no two '#' stand together ('#' becomes "#\x01",
// '\x01' becomes "\x01\x02"): distinct texts stay distinct.
std::string outside_id(std::string_view text);

// The menu look's frame around the current window: a dark border `inset`
// pixels inside the window's edge with a bright bar along each corner.
void menu_outline(float inset);

// Draws a settings-row label aligned with a framed widget, moves to the label
// column on the same line and makes the next item fill the rest of the row.
void setting_label(std::string_view label);

// Begins a combo exactly like ImGui::BeginCombo (true while its list is open;
// the caller then draws the entries and calls ImGui::EndCombo). While the list
// is closed, hovering shows `tooltip` (may be null), except in the frames
// after the list was closed while the pointer stayed on the combo: the
// tooltip waits until the pointer has left the combo for one frame.
bool combo_with_tooltip(const char* label, const char* preview, const char* tooltip, ImGuiComboFlags flags = 0);

// Placement of an option row's radio buttons (see vosca_menu::option_row).
// All values are screen pixels.
struct OptionRowMetrics {
    float x0 = 0;     // the cursor's x before the label: the start of the line
    float avail = 0;  // available content width before the label
    float label_width = 0;
    float item_spacing = 0;  // ItemSpacing.x
    float box = 0;           // radio circle and its gap: frame height + ItemInnerSpacing.x
};

struct OptionRowPlan {
    float column = 0;            // label column, from x0
    bool beside_label = false;   // the first radio stays on the label's line
    std::vector<bool> new_line;  // choice i starts a new line
    std::vector<float> x;        // choice i's left edge
};

// Lays out `count` choices of the given text widths: the radios sit
// beside the label column when the whole row fits in `avail`, else they start
// on the next line; each later choice stays on the line only while its right
// edge stays within x0 + avail, else it wraps to the line start.
OptionRowPlan plan_option_row(const OptionRowMetrics& metrics, const float* choice_widths, std::size_t count);

}  // namespace setup

namespace vosca_menu {

// One choice of an option row. A disabled choice is drawn faded and cannot
// be chosen; its tooltip shows even so, to say why.
struct OptionChoice {
    const char* name = "";
    bool enabled = true;
    const char* tooltip = nullptr;  // null: the row's tooltip
};

// A settings row of radio buttons after a label column, any number of them.
// The label is the ID scope; `value` selects choice `value` and is set to the
// pressed choice. `tooltip` (may be null) is attached to the label and to
// every choice that has none of its own. True when the player changed the
// value this frame.
bool option_row(std::string_view label, int& value, std::span<const OptionChoice> choices, const char* tooltip);

// The same with every choice enabled.
template <std::size_t N>
bool option_row(std::string_view label, int& value, const std::array<const char*, N>& names, const char* tooltip) {
    std::array<OptionChoice, N> choices;
    for (std::size_t i = 0; i < N; ++i) choices[i].name = names[i];
    return option_row(label, value, std::span<const OptionChoice>(choices), tooltip);
}

}  // namespace vosca_menu
