/*
 * Turns the vertices of the last frame back into text. It first maps the texture corner of each
 * visible glyph to that glyph, then looks through the draw lists for quads with those corners.
 * Matches inside the area are grouped into rows by height, sorted by pen position and written out
 * as UTF-8. The two item functions run this over the rectangles of recorded items, so they must be
 * called while that frame's draw data still stands.
 */
#include "support/drawn_text.h"

#include <imgui.h>
#include <imgui_internal.h>  // only to read the glyphs of the toolkit's font pool

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace testing_support {

namespace {

struct Glyph {
    const ImFontGlyph* glyph = nullptr;
    float blank = 0;  // advance of a blank in the same baked size
};

struct Placed {
    float left = 0;   // the pen position the glyph was drawn at
    float right = 0;  // the pen position after it
    char32_t code = 0;
    float blank = 0;
};

// The lead byte tells the length and each later byte carries six bits: U+00E9 becomes C3 A9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string drawn_text(const Rect& area) {
    std::map<std::pair<float, float>, Glyph> glyphs;  // by the glyph's top-left texture corner
    ImFontAtlasBuilder* builder = ImGui::GetIO().Fonts->Builder;
    for (int i = 0; i < builder->BakedPool.Size; ++i) {
        ImFontBaked& baked = builder->BakedPool[i];
        // Looked up before the loop below takes pointers into the glyph list, since a lookup may
        // load a glyph and make that list grow.
        const ImFontGlyph* space = baked.FindGlyphNoFallback(' ');
        const float blank = space != nullptr ? space->AdvanceX : baked.Size / 4.0f;
        for (const ImFontGlyph& glyph : baked.Glyphs) {
            if (glyph.Visible) glyphs[{glyph.U0, glyph.V0}] = {&glyph, blank};
        }
    }
    // Only the front-most window that drew text there counts: a list open
    // over the page hides the page's own text under it.
    std::map<int, std::vector<Placed>> rows;  // baseline -> glyphs
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return {};
    for (const ImDrawList* list : data->CmdLists) {
        std::map<int, std::vector<Placed>> in_list;
        const auto& v = list->VtxBuffer;
        for (int i = 0; i + 3 < v.Size; ++i) {
            const auto found = glyphs.find({v[i].uv.x, v[i].uv.y});
            if (found == glyphs.end()) continue;
            const ImFontGlyph& g = *found->second.glyph;
            // One matching corner is not proof of a glyph, so the opposite corner, two vertices
            // on, must match too.
            if (v[i + 2].uv.x != g.U1 || v[i + 2].uv.y != g.V1) continue;
            const float cx = (v[i].pos.x + v[i + 2].pos.x) / 2;
            const float cy = (v[i].pos.y + v[i + 2].pos.y) / 2;
            // The glyph's centre decides, and the right and bottom edges are left out, so a glyph
            // belongs to only one of two adjoining areas.
            if (cx >= area.x && cx < area.x + area.w && cy >= area.y && cy < area.y + area.h) {
                // Taking off the glyph's own offset gives the pen position, so narrow and wide
                // letters measure alike and letters of different heights share a row.
                const float left = v[i].pos.x - g.X0;
                in_list[static_cast<int>(std::lround(v[i].pos.y - g.Y0))].push_back(
                    {left, left + g.AdvanceX, g.Codepoint, found->second.blank});
            }
            // With the loop's own step this passes the four vertices of the quad.
            i += 3;
        }
        if (!in_list.empty()) rows = std::move(in_list);
    }
    std::string text;
    for (auto& [baseline, row] : rows) {
        std::sort(row.begin(), row.end(), [](const Placed& a, const Placed& b) { return a.left < b.left; });
        if (!text.empty()) text += '\n';
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k > 0) {
                const float gap = row[k].left - row[k - 1].right;
                // A gap of 8.3 with blanks 4 wide gives two; a small or negative gap gives none.
                const long blanks = std::lround(gap / row[k].blank);
                for (long b = 0; b < blanks; ++b) text += ' ';
            }
            append_utf8(text, row[k].code);
        }
    }
    return text;
}

std::vector<DrawnItem> all_drawn(const std::vector<DrawnItem>& items, std::string_view label) {
    std::vector<DrawnItem> out;
    for (const DrawnItem& item : items) {
        if (!item.visible || item.label != label) continue;
        DrawnItem shown = item;
        shown.text = drawn_text(item.rect);
        out.push_back(std::move(shown));
    }
    return out;
}

std::optional<DrawnItem> find_drawn(const std::vector<DrawnItem>& items, std::string_view label,
                                    std::string_view shown) {
    for (DrawnItem& item : all_drawn(items, label)) {
        if (item.text == shown) return item;
    }
    return std::nullopt;
}

}  // namespace testing_support
