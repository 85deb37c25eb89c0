// The menu look, the pixel-art legend and button, and the start-up pixel font.
#include "shell/menu_art.h"

#include <SDL3/SDL.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "base/sdl_handle.h"
#include "online/score_notice.h"

namespace setup::menu {

namespace {

constexpr ImU32 packed(std::uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

// Palette index of pixel (column, row) of an 8x8 cell: the left pixel of
// each byte is its high nibble.
int cell_pixel(const std::uint8_t* cell, int column, int row) {
    // A row takes 4 bytes, two pixels each: column 5 of row 2 is in byte 4 * 2 + 2 = 10, and being
    // odd it is the low nibble.
    const std::uint8_t byte = cell[4 * row + column / 2];
    return (column % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
}

// Passing fewer than 8 columns cuts off the right side of the cell, which is how half-width glyphs
// are drawn.
void draw_cell(float x, float y, int scale, const std::uint8_t* cell, int columns, bool warm, const FillSquare& fill) {
    const float side = static_cast<float>(scale);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = cell_pixel(cell, column, row);
            if (index == 0) continue;
            const std::uint32_t rgb =
                (warm && index >= 8 && index <= 13) ? score_notice::warm[index - 8] : score_notice::hud_ink[index];
            fill(x + column * side, y + row * side, side, rgb);
        }
    }
}

// Shared by legend_units and draw_pixel_text, so that the measured width equals the drawn one.
bool half_width(char c) { return c == ' ' || c == ',' || c == '.'; }

}  // namespace

// With apply false nothing is pushed, and the destructor then leaves the ImGui stacks alone.
Style::Style(bool apply) {
    if (!apply) return;
    // Each colour is counted as it is pushed, so the destructor pops exactly
    // what went onto the stack.
    const auto push = [this](ImGuiCol col, std::uint32_t rgb) {
        ImGui::PushStyleColor(col, packed(rgb));
        ++count;
    };
    // The pushes add up to 3 + 3 + 3 + 6 + 5 + 2 = 22, the value of style_colour_count; keep the
    // two equal when adding a colour.
    for (ImGuiCol col : {ImGuiCol_WindowBg, ImGuiCol_ChildBg, ImGuiCol_PopupBg}) push(col, 0x000818);
    for (ImGuiCol col : {ImGuiCol_Button, ImGuiCol_FrameBg, ImGuiCol_TableHeaderBg}) push(col, 0x001030);
    for (ImGuiCol col : {ImGuiCol_Header, ImGuiCol_Border, ImGuiCol_Separator}) push(col, 0x002060);
    for (ImGuiCol col : {ImGuiCol_ButtonHovered, ImGuiCol_FrameBgHovered, ImGuiCol_HeaderHovered,
                         ImGuiCol_FrameBgActive, ImGuiCol_ButtonActive, ImGuiCol_HeaderActive})
        push(col, 0x003488);
    for (ImGuiCol col : {ImGuiCol_NavCursor, ImGuiCol_CheckMark, ImGuiCol_PlotHistogram, ImGuiCol_SliderGrab,
                         ImGuiCol_SliderGrabActive})
        push(col, 0xF8C000);
    push(ImGuiCol_Text, 0xC8D8F8);
    push(ImGuiCol_TextLink, 0x98B8F8);
    // Unlike the colours these are not counted: the destructor pops style_var_count, so the number
    // of pushes here must stay equal to it.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, 0.0f);
    applied = true;
}

Style::~Style() {
    if (!applied) return;
    ImGui::PopStyleColor(count);
    ImGui::PopStyleVar(style_var_count);
}

// This clears count too, so a caller that pops for itself must read count first.
void Style::release() {
    count = 0;
    applied = false;
}

// The result points into label and lives no longer than it does. "Play##main" gives "Play", and
// "##main" gives an empty text.
std::string_view legend_text(std::string_view label) {
    const std::size_t hidden = label.find("##");
    return hidden == std::string_view::npos ? label : label.substr(0, hidden);
}

// "Hi, x" is 8 + 8 + 4 + 4 + 8 = 32 units, so 64 pixels at scale 2.
int legend_units(std::string_view text) {
    int units = 0;
    for (char c : text) units += half_width(c) ? 4 : 8;
    return units;
}

// Tries the pixel font first, falls back to measuring with the ImGui font, then uses whichever
// width resulted to place the text and the icon.
LegendLayout layout_legend(ImVec2 min, ImVec2 max, std::string_view label, int scale, bool centred, bool icon_wanted,
                           bool have_icon, const MeasureText& measure) {
    LegendLayout out;
    out.text = legend_text(label);
    const int units = legend_units(out.text);
    const float width = max.x - min.x;
    const float mid = (min.y + max.y) / 2.0f;

    bool printable = true;
    for (char c : out.text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126) printable = false;
    }
    // For 100 units in a 250-pixel box at scale 4, widths 400 and 300 are too large and 200 fits
    // at scale 2. Text with other bytes skips this and keeps the scale it was given.
    if (printable) {
        while (static_cast<float>(units * scale) > width && scale > 2) --scale;
        // The loop also ends at scale 2 when the text is still too wide, so the fit is tested
        // again.
        out.pixel_font = static_cast<float>(units * scale) <= width;
    }
    out.scale = scale;

    if (out.pixel_font) {
        out.text_width = static_cast<float>(units * scale);
        // A glyph is 8 x scale high, so its top is half of that above the middle. Rounding down
        // keeps the squares on whole pixels.
        out.text_pos.y = std::floor(mid) - 4.0f * scale;
    } else {
        // The scale may have been lowered above: a printable label that did not fit from scale 4
        // arrives here with 2 and gets 21.
        out.font_size = scale <= 2 ? 21.0f : 34.0f;
        out.text_width = measure(out.text, out.font_size);
        if (out.text_width > width) {
            // A text 300 pixels wide at size 21 in a 200-pixel box becomes size 14, and is
            // measured again for the real width. A box of no width gives size 0, which legend does
            // not draw.
            out.font_size *= width / out.text_width;
            out.text_width = measure(out.text, out.font_size);
        }
        out.text_pos.y = std::floor(mid - out.font_size / 2.0f);
    }

    // At scale 2 the icon needs 28 pixels beside the text, so a 128-pixel text shows it only in a
    // box at least 156 wide.
    out.icon = centred && icon_wanted && have_icon && 14.0f * scale + out.text_width <= width;
    const float offset = centred ? (width - out.text_width) / 2.0f : 0.0f;
    const float shift = out.icon ? 6.0f * scale : 0.0f;
    // With min.x 100, a 300-pixel box, a 128-pixel text and the icon at scale 2, this is 100 + 86
    // + 12 = 198.
    out.text_pos.x = std::floor(min.x + offset + shift);
    if (out.icon) out.icon_pos = ImVec2(out.text_pos.x - 5.0f * scale, std::floor(mid) - 4.0f * scale);
    return out;
}

void draw_pixel_text(float x, float y, std::string_view text, int scale, const std::uint8_t* glyphs3040,
                     bool highlighted, const FillSquare& fill) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126) return;  // not in the table; callers pass printable text only
        if (byte == ' ') {
            x += 4.0f * scale;
            continue;
        }
        const int columns = half_width(c) ? 4 : 8;
        // The table starts at the space and holds 32 bytes per glyph: "A" (65) starts at 33 * 32 =
        // 1056, and "~" (126) ends exactly at 3040.
        draw_cell(x, y, scale, glyphs3040 + (byte - 32) * 32, columns, highlighted, fill);
        x += static_cast<float>(columns * scale);
    }
}

void draw_icon_tile(float x, float y, int scale, const std::uint8_t* tile32, const FillSquare& fill) {
    draw_cell(x, y, scale, tile32, 8, true, fill);
}

bool Art::button(const char* label, ImVec2 size, bool selected, int scale, bool icon) const {
    // ImGui draws the frame and handles input and IDs; its own label is made
    // invisible and the legend is drawn over it.
    if (selected) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 32, 96, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
    const bool pressed = ImGui::Button(label, size);
    // The count must match the pushes above, where the button colour is pushed only for a selected
    // button.
    ImGui::PopStyleColor(selected ? 2 : 1);
    // A button scrolled out of view skips the drawing but still returns its pressed state.
    if (ImGui::IsItemVisible()) {
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        if (selected) ImGui::GetWindowDrawList()->AddRectFilled(a, ImVec2(a.x + 4.0f, b.y), packed(0xF8C000));
        // The 5-pixel inset clears the 4-pixel bar, and is taken from both sides so that the
        // legend stays centred.
        legend(ImVec2(a.x + 5.0f, a.y), ImVec2(b.x - 5.0f, b.y), label, scale, selected, true, icon);
    }
    return pressed;
}

void Art::legend(ImVec2 min, ImVec2 max, std::string_view text, int scale, bool highlighted, bool centred,
                 bool icon) const {
    ImFont* font = ImGui::GetFont();
    const MeasureText measure = [font](std::string_view t, float size) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x;
    };
    const LegendLayout layout =
        layout_legend(min, max, text, scale, centred, icon, game_icon_tile.has_value(), measure);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const FillSquare fill = [draw_list](float x, float y, float side, std::uint32_t rgb) {
        draw_list->AddRectFilled(ImVec2(x, y), ImVec2(x + side, y + side), packed(rgb));
    };

    // layout.icon is set only when the tile is held, so the dereference is valid. It comes before
    // the empty-text return, so a label without text can still show its icon.
    if (layout.icon) draw_icon_tile(layout.icon_pos.x, layout.icon_pos.y, layout.scale, game_icon_tile->data(), fill);
    if (layout.text.empty()) return;
    if (layout.pixel_font) {
        // The start-up font is built only if a legend is drawn while the game's font is absent.
        const std::uint8_t* glyphs = game_font ? game_font->data() : menu_tiles::startup_font().data();
        draw_pixel_text(layout.text_pos.x, layout.text_pos.y, layout.text, layout.scale, glyphs, highlighted, fill);
        return;
    }
    // A box too narrow to hold any text leaves nothing to draw at a usable size.
    if (!(layout.font_size > 0.0f)) return;
    // The view may stop at a "##" inside a longer string, so the end is passed rather than relying
    // on a terminator.
    const char* begin = layout.text.data();
    const char* end = begin + layout.text.size();
    if (highlighted) {
        // Drawn twice one pixel apart: the ImGui font has no bold face here.
        const ImU32 colour = packed(0xF8E040);
        draw_list->AddText(font, layout.font_size, layout.text_pos, colour, begin, end);
        draw_list->AddText(font, layout.font_size, ImVec2(layout.text_pos.x + 1.0f, layout.text_pos.y), colour, begin,
                           end);
    } else {
        draw_list->AddText(font, layout.font_size, layout.text_pos, packed(0xC8D8F8), begin, end);
    }
}

}  // namespace setup::menu

namespace menu_tiles {

namespace {

// Draws the 95 printable characters side by side on a 760x8 surface, then packs the lit pixels
// into 32-byte cells, 95 * 32 = 3040 bytes.
std::array<std::uint8_t, 3040> build_startup_font() {
    std::array<std::uint8_t, 3040> table{};
    constexpr int glyphs = 95;
    constexpr int width = glyphs * 8;
    constexpr int height = 8;
    const setup::SdlHandle<SDL_Surface, SDL_DestroySurface> surface(
        SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return table;
    // Declared after the surface it draws into, so it is destroyed first.
    const setup::SdlHandle<SDL_Renderer, SDL_DestroyRenderer> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return table;

    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    SDL_SetRenderDrawColor(renderer.get(), 255, 255, 255, 255);
    for (int j = 0; j < glyphs; ++j) {
        // One character at a time, so no glyph's placement depends on another.
        const char text[2] = {static_cast<char>(32 + j), '\0'};
        SDL_RenderDebugText(renderer.get(), static_cast<float>(8 * j), 0.0f, text);
    }
    // SDL queues render commands; without the flush the pixels read below might not be drawn yet.
    SDL_FlushRenderer(renderer.get());

    if (!SDL_LockSurface(surface.get())) return table;
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int r = 0; r < height; ++r) {
        // The pitch is in bytes and may include padding, so rows are stepped by it and not by
        // width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + r * surface->pitch);
        // Row 0 gives 13, row 3 gives 11 and row 7 gives 8. All stay within 8 to 13, the range
        // that turns warm in highlighted text.
        const auto index = static_cast<std::uint8_t>(13 - (5 * r) / 7);  // bright top, fading down
        for (int k = 0; k < width; ++k) {
            if ((row[k] & 0xFF) == 0) continue;  // blue byte: lit where the white text is
            // For k = 13 and r = 2 this is glyph 1, byte 32 + 8 + 2 = 42. Two pixels share a byte,
            // hence the |= below.
            std::uint8_t& byte = table[32 * (k / 8) + 4 * r + (k % 8) / 2];
            byte |= (k % 2 == 0) ? static_cast<std::uint8_t>(index << 4) : index;
        }
    }
    SDL_UnlockSurface(surface.get());
    return table;
}

}  // namespace

// The static is initialised once, even with several threads calling. An all-zero table from a
// failed build is kept too, and is not tried again.
const std::array<std::uint8_t, 3040>& startup_font() {
    static const std::array<std::uint8_t, 3040> table = build_startup_font();
    return table;
}

}  // namespace menu_tiles
