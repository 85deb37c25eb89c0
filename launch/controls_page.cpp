// The Controls page: every listed control with its keyboard binding and its
// binding on the current gamepad; a click on a binding starts a capture, and
// Quick Setup's panel replaces the table while it runs. English only.
// It holds the members of the state object, Wizard, for the Controls page.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {

namespace {

constexpr ImVec4 warm_white{1.0f, 0.976f, 0.92f, 1.0f};
constexpr const char* capture_notice = "Press the new input. Back / Select or Esc cancels.";

// One binding cell: a button spanning the cell. Its id is "###binding"
// whatever it shows, so keyboard and gamepad focus survive the switch to
// "Press a key..." and back. The text is a key or button name from the
// settings file or SDL ("Keypad #"): drawn here, centred like a button's own
// label, as the button would cut it at a "##".
bool binding_button(const std::string& shown, bool capturing) {
    if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_Header));
    const bool pressed = ImGui::Button("###binding", ImVec2(-1.0f, 0.0f));
    if (capturing) ImGui::PopStyleColor();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const char* begin = shown.data();
    const char* end = begin + shown.size();
    const ImVec2 size = ImGui::CalcTextSize(begin, end);
    const ImVec2 at(min.x + std::max(padding.x, (max.x - min.x - size.x) / 2.0f),
                    min.y + std::max(padding.y, (max.y - min.y - size.y) / 2.0f));
    const ImVec4 clip(min.x + padding.x, min.y, max.x - padding.x, max.y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text),
                                        begin, end, 0.0f, &clip);
    return pressed;
}

}  // namespace

void Wizard::controls_page() {
    if (quick_setup.step >= 0) {
        body_text("Quick Setup", accent);
        body_text(quick_setup.prompt(), warm_white);
        const char* instruction = quick_setup.step == 0 ? "Press a key or use your controller."
                                  : quick_setup.gamepad ? "Use the same controller."
                                                        : "Press a key.";
        body_text(instruction, warm_white);
        if (!info_text.empty()) body_text(info_text, muted);
        if (button("Cancel", false, ImVec2(0.0f, 40.0f))) select_control(-1, false);
        return;
    }

    if (button("Quick Setup", true, ImVec2(0.0f, 40.0f))) {
        select_control(-1, false);
        // With one edition installed, Rapid fire binds that edition's autofire.
        if (!(arcade_installed && saturn_installed)) quick_setup_arcade = arcade_installed;
        quick_setup.step = 0;
    }
    if (arcade_installed && saturn_installed) {
        const std::string arcade = std::string("ST-V Arcade / ") + vosca_game_title;
        if (ImGui::RadioButton(arcade.c_str(), quick_setup_arcade)) quick_setup_arcade = true;
        ImGui::SameLine();
        if (ImGui::RadioButton("Saturn", !quick_setup_arcade)) quick_setup_arcade = false;
    }

    const auto pad = pads.find(current_pad);
    SDL_Gamepad* handle = pad != pads.end() ? pad->second.get() : nullptr;
    const bool with_pad = !pads.empty();
    if (handle != nullptr) {
        if (const char* name = SDL_GetGamepadName(handle)) body_text(name, accent);
    }
    if (!info_text.empty()) body_text(info_text, muted);

    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame;
    if (!ImGui::BeginTable("bindings", with_pad ? 3 : 2, flags)) return;
    ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthStretch, 1.35f);
    ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthStretch);
    if (with_pad) ImGui::TableSetupColumn("Controller", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();

    for (const ControlRow& row : control_rows()) {
        ImGui::PushID(row.control);
        ImGui::TableNextRow();

        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(row.label);

        ImGui::TableNextColumn();
        ImGui::PushID("key");
        // The Coin row is the Saturn X key, read with the coin's own default.
        const int key_control = row.control == vosca_controls::coin ? vosca_controls::saturn_x : row.control;
        const std::string keys = settings_ini.get("keyboard", std::string(vosca_controls::settings_key(key_control)),
                                                  std::string(vosca_controls::default_key(row.control)));
        const bool key_capture = capture_control == row.control && !capture_gamepad;
        const std::string key_text = key_capture        ? "Press a key..."
                                     : keys == "Return" ? "Enter"
                                     : keys.empty()     ? "Unassigned"
                                                        : keys;
        if (binding_button(key_text, key_capture)) {
            select_control(row.control, false);
            info_text = capture_notice;
        }
        ImGui::PopID();

        if (with_pad) {
            ImGui::TableNextColumn();
            ImGui::PushID("pad");
            const std::string buttons = gamepad_binding(current_pad, row.control);
            const bool pad_capture = capture_control == row.control && capture_gamepad;
            const std::string pad_text = pad_capture       ? "Press a button..."
                                         : buttons.empty() ? "Unassigned"
                                                           : friendly_pad(handle, buttons);
            if (binding_button(pad_text, pad_capture)) {
                select_control(row.control, true);
                info_text = capture_notice;
            }
            ImGui::PopID();
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

}  // namespace setup
