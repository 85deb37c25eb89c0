// The drawing kit: body text, the primary button, settings rows and the
// tooltip combo.
#include "shell/drawing_kit.h"

#include <algorithm>

#include "shell/wizard.h"

namespace setup {

float label_column(float label_width, float item_spacing) {
    return std::max(label_width + item_spacing, label_column_min);
}

void body_text(std::string_view text, const ImVec4& colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

bool Wizard::button(const char* label, bool primary, const ImVec2& size) {
    if (!primary) return ImGui::Button(label, size);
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
    ImGui::PopStyleColor(2);
    return pressed;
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
    const ImGuiHoveredFlags on_combo = ImGuiHoveredFlags_AllowWhenBlockedByPopup |
                                       ImGuiHoveredFlags_AllowWhenBlockedByActiveItem |
                                       ImGuiHoveredFlags_AllowWhenOverlappedByWindow |
                                       ImGuiHoveredFlags_AllowWhenDisabled;
    if (open || (storage->GetInt(gate, -2) == frame - 1 && ImGui::IsItemHovered(on_combo))) {
        storage->SetInt(gate, frame);
    } else if (tooltip != nullptr && ImGui::IsItemVisible() && !ImGui::IsItemActive() &&
               !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) &&
               ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_NoSharedDelay)) {
        ImGui::SetTooltip("%s", tooltip);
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
    if (tooltip != nullptr) ImGui::SetItemTooltip("%s", tooltip);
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
        const char* tip = c.tooltip != nullptr ? c.tooltip : tooltip;
        if (tip != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled)) {
            ImGui::SetTooltip("%s", tip);
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    return changed;
}

}  // namespace vosca_menu
