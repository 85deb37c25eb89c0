#pragma once
// The drawing kit every page uses on top of Dear ImGui: wrapped text in a
// colour, the settings-row label, the radio-button row and a combo box whose
// tooltip stays quiet after its list closes. The launcher's primary button is
// `setup::Wizard::button` (it needs the look) and the menu look and pixel-art
// legends are in shell/menu_art.h.
//
// Contract: interface thread, inside an ImGui frame and window. Every push is
// popped before the function returns. Texts are drawn unformatted: a label or
// tooltip that came from a file or a server is never read as a format string.
// The layout rules are pure functions below, so they can be tested without a
// frame; the drawing functions only measure, ask them and draw.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace setup {

// Narrowest label column of a settings row, so that rows line up on a page.
inline constexpr float label_column_min = 164.0f;

// Where the widget of a settings row starts, from the start of the line: the
// label and one item spacing, but never less than `label_column_min`.
float label_column(float label_width, float item_spacing);

// Draws `text` in `colour`, wrapped at the right edge of the window's content.
void body_text(std::string_view text, const ImVec4& colour);

// Draws a settings-row label aligned with a framed widget, moves to the label
// column on the same line and makes the next item fill the rest of the row.
void setting_label(std::string_view label);

// Begins a combo exactly like ImGui::BeginCombo (true while its list is open;
// the caller then draws the entries and calls ImGui::EndCombo). While the list
// is closed, hovering shows `tooltip` (may be null), except in the frames
// after the list was closed while the pointer stayed on the combo: the
// tooltip waits until the pointer has left the combo for one frame.
bool combo_with_tooltip(const char* label, const char* preview, const char* tooltip,
                        ImGuiComboFlags flags = 0);

// Placement of an option row's radio buttons (see vosca_menu::option_row).
// All values are screen pixels.
struct OptionRowMetrics {
    float x0 = 0;            // the cursor's x before the label: the start of the line
    float avail = 0;         // available content width before the label
    float label_width = 0;
    float item_spacing = 0;  // ItemSpacing.x
    float box = 0;           // radio circle and its gap: frame height + ItemInnerSpacing.x
};

struct OptionRowPlan {
    float column = 0;                    // label column, from x0
    bool beside_label = false;           // the first radio stays on the label's line
    std::vector<bool> new_line;          // choice i starts a new line
    std::vector<float> x;                // choice i's left edge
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
bool option_row(std::string_view label, int& value, const std::array<const char*, N>& names,
                const char* tooltip) {
    std::array<OptionChoice, N> choices;
    for (std::size_t i = 0; i < N; ++i) choices[i].name = names[i];
    return option_row(label, value, std::span<const OptionChoice>(choices), tooltip);
}

}  // namespace vosca_menu
