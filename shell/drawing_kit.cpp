// The drawing kit: body text and its line breaking, tooltips, the primary
// button, settings rows and the tooltip combo.
// It holds the members of the state object, Wizard, for the drawing kit's button.
#include "shell/drawing_kit.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "shell/wizard.h"

namespace setup {

namespace {

struct Character {
    std::size_t offset = 0;  // first byte in the text
    char32_t code = 0;
};

// The characters of UTF-8 text; a byte that starts no valid sequence stands
// for itself, so a broken name still wraps somewhere sensible.
std::vector<Character> decode(std::string_view text) {
    std::vector<Character> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 1;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back({i, lead});
            ++i;
            continue;
        }
        out.push_back({i, code});
        i += length;
    }
    return out;
}

bool blank(char32_t c) { return c == ' ' || c == '\t'; }
bool digit(char32_t c) { return c >= '0' && c <= '9'; }
// Scripts written without spaces, which may break between any two characters.
bool wide(char32_t c) { return c >= 0x2E80; }

bool ends_clause(char32_t c) {
    switch (c) {
    case ',':
    case '.':
    case ';':
    case '!':
    case '?':
    case '"':
    case 0x3001:
    case 0x3002:
    case 0xFF01:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1F: return true;
    default: return false;
    }
}

// Japanese characters that never start a line (closing marks, small kana,
// the prolonged sound mark) and those that never end one (opening marks).
bool never_starts_line(char32_t c) {
    static constexpr char32_t list[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF09, 0x300D, 0x300F,
                                        0x3011, 0x3009, 0x300B, 0x30FC, 0x2026, 0x30FB, 0xFF1A, 0xFF1B, 0x3041,
                                        0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x30A1,
                                        0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}
bool never_ends_line(char32_t c) {
    return c == 0xFF08 || c == 0x300C || c == 0x300E || c == 0x3010 || c == 0x3008 || c == 0x300A;
}

// Whether a line may end between characters i - 1 and i (neither a blank nor
// a line end).
bool may_break_before(const std::vector<Character>& chars, std::size_t i) {
    const char32_t before = chars[i - 1].code;
    const char32_t after = chars[i].code;
    if (blank(after)) return false;
    if (blank(before)) return true;
    if (never_starts_line(after) || never_ends_line(before)) return false;
    if (ends_clause(before)) {
        // A thousands separator or decimal point inside a number.
        const bool in_number = (before == ',' || before == '.') && i >= 2 && digit(chars[i - 2].code) && digit(after);
        return !in_number;
    }
    return wide(before) || wide(after);
}

}  // namespace

float label_column(float label_width, float item_spacing) {
    return std::max(label_width + item_spacing, label_column_min);
}

std::vector<std::string_view> wrap_lines(std::string_view text, float width, const TextWidth& measure) {
    const std::vector<Character> chars = decode(text);
    const std::size_t n = chars.size();
    const auto offset = [&](std::size_t i) { return i < n ? chars[i].offset : text.size(); };
    const auto span = [&](std::size_t from, std::size_t to) {
        return text.substr(offset(from), offset(to) - offset(from));
    };
    const auto fits = [&](std::size_t from, std::size_t to) { return measure(span(from, to)) <= width; };

    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        // The best break found so far: where the line ends and the next begins.
        std::size_t line_end = start;
        std::size_t next = start;
        bool found = false;
        std::size_t i = start;
        for (; i <= n; ++i) {
            const bool at_end = i == n || chars[i].code == '\n';
            const bool candidate = at_end || (i > start && may_break_before(chars, i));
            if (!candidate) continue;
            std::size_t end = i;
            while (end > start && blank(chars[end - 1].code)) --end;
            if (!fits(start, end) && end > start) break;
            line_end = end;
            next = i;
            found = true;
            if (at_end) break;
        }
        if (!found) {
            // Nothing breakable fits: cut the run where it overflows, keeping
            // at least one character.
            std::size_t end = start + 1;
            while (end < n && chars[end].code != '\n' && fits(start, end + 1)) ++end;
            line_end = end;
            next = end;
        }
        lines.push_back(span(start, line_end));
        if (next >= n) break;
        if (chars[next].code == '\n') {
            start = next + 1;
            if (start == n) {
                lines.push_back(text.substr(text.size()));
                break;
            }
            continue;
        }
        start = next;
        while (start < n && blank(chars[start].code)) ++start;
        if (start == n) break;
    }
    return lines;
}

namespace {

std::string joined_lines(std::string_view text, float width) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const TextWidth measure = [font, size](std::string_view t) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x;
    };
    std::string shown;
    shown.reserve(text.size() + 8);
    const std::vector<std::string_view> lines = wrap_lines(text, width, measure);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) shown += '\n';
        shown += lines[i];
    }
    return shown;
}

}  // namespace

void body_text(std::string_view text, const ImVec4& colour) {
    // The lines are broken here rather than by the toolkit, which would break
    // a number after its thousands separator ("32," over "000").
    const std::string shown = joined_lines(text, std::max(1.0f, ImGui::GetContentRegionAvail().x));
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

namespace {

// A tooltip waiting for the end of its frame, to be laid out in the font it
// was shown in.
struct WaitingTooltip {
    std::string text;
    float wrap_width = 0;  // > 0: at most this wide
    Box item;
    std::vector<Box> next;  // a held tooltip's next control
    ImFont* font = nullptr;
    float font_size = 0;  // before the style's scale factors, as PushFont takes it
};

// What the tooltips of one frame keep free and the tooltips waiting for its
// end; a record from an earlier frame or another context is stale. The
// vectors keep their storage from frame to frame.
struct TooltipFrame {
    ImGuiContext* context = nullptr;
    int frame = -1;
    std::vector<Box> shelter;   // tab bar, heading line
    std::vector<Box> controls;  // in drawing order
    std::vector<WaitingTooltip> waiting;
};
TooltipFrame tooltip_frame;  // interface thread only

TooltipFrame& this_frame() {
    TooltipFrame& f = tooltip_frame;
    if (f.context != ImGui::GetCurrentContext() || f.frame != ImGui::GetFrameCount()) {
        f.context = ImGui::GetCurrentContext();
        f.frame = ImGui::GetFrameCount();
        f.shelter.clear();
        f.controls.clear();
        f.waiting.clear();
    }
    return f;
}

}  // namespace

void keep_tooltips_off(ImVec2 min, ImVec2 max) { this_frame().shelter.push_back({min, max}); }

void record_control() {
    if (ImGui::GetItemID() == 0 || !ImGui::IsItemVisible()) return;
    const Box box{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    std::vector<Box>& controls = this_frame().controls;
    // A widget and the tooltip after it may both record the same item.
    if (!controls.empty()) {
        const Box& last = controls.back();
        if (last.min.x == box.min.x && last.min.y == box.min.y && last.max.x == box.max.x && last.max.y == box.max.y) {
            return;
        }
    }
    controls.push_back(box);
}

bool tooltip_allowed(ImGuiHoveredFlags flags) {
    return ImGui::IsItemVisible() && !ImGui::IsItemActive() &&
           !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) &&
           ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | flags);
}

namespace {

// Keeps `text` for the item from `item` until the end of the frame, clear of
// `next` besides the frame's boxes.
void wait_tooltip(std::string_view text, float wrap_width, const Box& item, std::span<const Box> next) {
    WaitingTooltip tip;
    tip.text = text;
    tip.wrap_width = wrap_width;
    tip.item = item;
    tip.next.assign(next.begin(), next.end());
    tip.font = ImGui::GetFont();
    const ImGuiStyle& style = ImGui::GetStyle();
    tip.font_size = ImGui::GetFontSize() / std::max(style.FontScaleMain * style.FontScaleDpi, FLT_MIN);
    this_frame().waiting.push_back(std::move(tip));
}

}  // namespace

void show_tooltip(std::string_view text, float wrap_width) {
    wait_tooltip(text, wrap_width, {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()}, {});
}

void item_tooltip(const char* text, ImGuiHoveredFlags flags) {
    record_control();
    if (text != nullptr && tooltip_allowed(flags)) show_tooltip(text);
}

void draw_tooltips() {
    TooltipFrame& f = this_frame();
    const ImGuiStyle& style = ImGui::GetStyle();
    // The toolkit cuts a tooltip that reaches into its safe-area margin. The
    // viewport is in the toolkit's units, so the room follows the interface
    // scale.
    const ImGuiViewport* view = ImGui::GetMainViewport();
    const ImVec2 margin = style.DisplaySafeAreaPadding;
    const ImVec2 view_min(view->WorkPos.x + margin.x, view->WorkPos.y + margin.y);
    const ImVec2 view_max(view->WorkPos.x + view->WorkSize.x - margin.x, view->WorkPos.y + view->WorkSize.y - margin.y);
    // The look's roomy padding, else a framed control's, which leaves a
    // small window room to keep the controls around the item free.
    const ImVec2 paddings[] = {style.WindowPadding, style.FramePadding};
    std::vector<Box> keep_free;
    for (const WaitingTooltip& tip : f.waiting) {
        keep_free.assign(tip.next.begin(), tip.next.end());
        keep_free.insert(keep_free.end(), f.shelter.begin(), f.shelter.end());
        const std::vector<Box> neighbours = nearest_neighbours(tip.item, f.controls);
        ImGui::PushFont(tip.font, tip.font_size);
        const WrappedTextSize text_size = [&tip](float width) {
            const std::string shown = joined_lines(tip.text, width);
            return ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
        };
        const TooltipPlan plan =
            plan_tooltip(text_size, tip.wrap_width, paddings, style.PopupBorderSize, tip.item.min, tip.item.max,
                         view_min, view_max, style.ItemSpacing.y, keep_free, neighbours);
        const std::string shown = joined_lines(tip.text, plan.wrap_width);
        ImGui::SetNextWindowPos(plan.at);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, plan.padding);
        if (ImGui::BeginTooltip()) {
            ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
            ImGui::EndTooltip();
        }
        ImGui::PopStyleVar();
        ImGui::PopFont();
    }
    // Drawn once: a second call in the same frame finds nothing left.
    f.shelter.clear();
    f.controls.clear();
    f.waiting.clear();
}

void HeldTooltip::hold(const char* shown, ImGuiHoveredFlags flags) {
    record_control();
    pending = shown != nullptr && tooltip_allowed(flags);
    if (!pending) return;
    text = shown;
    item = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

void HeldTooltip::show_beside_last_item() {
    const Box next{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    show_clear_of(std::span<const Box>(&next, 1));
}

void HeldTooltip::show() { show_clear_of({}); }

void HeldTooltip::show_clear_of(std::span<const Box> next) {
    if (!pending) return;
    pending = false;
    wait_tooltip(text, 0.0f, item, next);
}

std::string outside_id(std::string_view text) {
    std::string id;
    id.reserve(text.size() + 8);
    for (const char c : text) {
        id += c;
        if (c == '#') id += '\x01';
        if (c == '\x01') id += '\x02';
    }
    return id;
}

void push_outside_id(std::string_view text) {
    const std::string id = outside_id(text);
    ImGui::PushID(id.data(), id.data() + id.size());
}

bool Wizard::button(const char* label, bool primary, const ImVec2& size) {
    if (!primary) {
        const bool pressed = ImGui::Button(label, size);
        record_control();
        return pressed;
    }
    // The look is decided by the same test as the frame's, on every call, so
    // a button drawn in the frame an import finishes already matches it.
    if (saturn_installed || arcade_installed) {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 32, 96, 255));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(248, 224, 64, 255));
    } else {
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.32f, 0.16f, 0.105f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.41f, 0.22f, 0.12f, 1.0f));
    }
    const bool pressed = ImGui::Button(label, size);
    record_control();
    ImGui::PopStyleColor(2);
    return pressed;
}

void menu_outline(float inset) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 a(pos.x + inset, pos.y + inset);
    const ImVec2 b(pos.x + size.x - inset, pos.y + size.y - inset);
    draw->AddRect(a, b, IM_COL32(0, 32, 96, 255), 0.0f, 0, 2.0f);
    const ImU32 bar = IM_COL32(136, 176, 248, 255);
    draw->AddRectFilled(a, ImVec2(a.x + 24.0f, a.y + 2.0f), bar);
    draw->AddRectFilled(ImVec2(b.x - 24.0f, a.y), ImVec2(b.x, a.y + 2.0f), bar);
    draw->AddRectFilled(ImVec2(a.x, b.y - 2.0f), ImVec2(a.x + 24.0f, b.y), bar);
    draw->AddRectFilled(ImVec2(b.x - 24.0f, b.y - 2.0f), b, bar);
}

void setting_label(std::string_view label) {
    const float x0 = ImGui::GetCursorScreenPos().x;
    const char* begin = label.data();
    const char* end = begin + label.size();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(begin, end);
    const float width = ImGui::CalcTextSize(begin, end).x;
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(
        ImVec2(x0 + label_column(width, ImGui::GetStyle().ItemSpacing.x), ImGui::GetCursorScreenPos().y));
    ImGui::SetNextItemWidth(-1.0f);
}

bool combo_with_tooltip(const char* label, const char* preview, const char* tooltip, ImGuiComboFlags flags) {
    // The gate remembers the last frame in which the list was open or the
    // pointer stayed on the combo after it; while that chain is unbroken the
    // tooltip would pop up over a list the player has only just closed.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    ImGui::PushID(label);
    const ImGuiID gate = ImGui::GetID("###combo-tooltip-gate");
    ImGui::PopID();
    const int frame = ImGui::GetFrameCount();
    const bool open = ImGui::BeginCombo(label, preview, flags);
    // While the list is open the last item is the list's window.
    if (!open) record_control();
    const ImGuiHoveredFlags on_combo =
        ImGuiHoveredFlags_AllowWhenBlockedByPopup | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem |
        ImGuiHoveredFlags_AllowWhenOverlappedByWindow | ImGuiHoveredFlags_AllowWhenDisabled;
    if (open || (storage->GetInt(gate, -2) == frame - 1 && ImGui::IsItemHovered(on_combo))) {
        storage->SetInt(gate, frame);
    } else {
        item_tooltip(tooltip, ImGuiHoveredFlags_NoSharedDelay);
    }
    return open;
}

OptionRowPlan plan_option_row(const OptionRowMetrics& m, const float* choice_widths, std::size_t count) {
    OptionRowPlan plan;
    plan.new_line.assign(count, false);
    plan.x.assign(count, 0.0f);
    plan.column = label_column(m.label_width, m.item_spacing);
    float need = plan.column;
    for (std::size_t i = 0; i < count; ++i) need += choice_widths[i] + m.box;
    if (count > 1) need += static_cast<float>(count - 1) * m.item_spacing;
    plan.beside_label = m.avail >= need;

    const float right_limit = m.x0 + m.avail;
    float right = 0;  // right edge of the previous radio
    for (std::size_t i = 0; i < count; ++i) {
        const float width = m.box + choice_widths[i];
        float x = m.x0;
        if (i == 0) {
            plan.new_line[0] = !plan.beside_label;
            if (plan.beside_label) x = m.x0 + plan.column;
        } else if (right_limit >= right + m.item_spacing + width) {
            x = right + m.item_spacing;
        } else {
            plan.new_line[i] = true;
        }
        plan.x[i] = x;
        right = x + width;
    }
    return plan;
}

}  // namespace setup

namespace vosca_menu {

bool option_row(std::string_view label, int& value, std::span<const OptionChoice> choices, const char* tooltip) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* begin = label.data();
    const char* end = begin + label.size();

    setup::OptionRowMetrics metrics;
    metrics.x0 = ImGui::GetCursorScreenPos().x;
    metrics.avail = ImGui::GetContentRegionAvail().x;
    metrics.label_width = ImGui::CalcTextSize(begin, end).x;
    metrics.item_spacing = style.ItemSpacing.x;
    metrics.box = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x;
    std::vector<float> widths(choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i) widths[i] = ImGui::CalcTextSize(choices[i].name, nullptr, true).x;
    const setup::OptionRowPlan plan = setup::plan_option_row(metrics, widths.data(), widths.size());

    bool changed = false;
    ImGui::PushID(begin, end);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(begin, end);
    setup::item_tooltip(tooltip);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const OptionChoice& c = choices[i];
        if (!plan.new_line[i]) {
            ImGui::SameLine();
            if (i == 0) ImGui::SetCursorScreenPos(ImVec2(metrics.x0 + plan.column, ImGui::GetCursorScreenPos().y));
        }
        const int choice = static_cast<int>(i);
        ImGui::PushID(choice);
        if (!c.enabled) {
            ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 0.54f);
            ImGui::BeginDisabled();
        }
        if (ImGui::RadioButton(c.name, value == choice) && value != choice && c.enabled) {
            value = choice;
            changed = true;
        }
        if (!c.enabled) {
            ImGui::EndDisabled();
            ImGui::PopStyleVar();
        }
        // A disabled choice still explains itself: its tooltip names the conflict.
        setup::item_tooltip(c.tooltip != nullptr ? c.tooltip : tooltip, ImGuiHoveredFlags_AllowWhenDisabled);
        ImGui::PopID();
    }
    ImGui::PopID();
    return changed;
}

}  // namespace vosca_menu
