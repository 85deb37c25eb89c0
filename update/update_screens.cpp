// The self-update as the player sees it: the start-up update screen, the
// inline status in the header, the upgrade button and the notes opener.
// It holds the members of the state object, Wizard, for the self-update screens and controls.
#include <SDL3/SDL.h>

#include <algorithm>
#include <string>

#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/menu_art.h"
#include "shell/wizard.h"
#include "update/update_screens.h"

namespace setup {
namespace {

void wrapped(const std::string& text, const ImVec4& colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

bool menu_look_of(const Wizard& w) { return w.arcade_installed || w.saturn_installed; }

// A full-width button whose label the pixel font draws.
bool legend_button(Wizard& w, const char* label, float height) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
    const bool pressed = ImGui::Button(label, ImVec2(ImGui::GetContentRegionAvail().x, height));
    ImGui::PopStyleColor();
    if (ImGui::IsItemVisible()) {
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        menu::Art{w.game_font, w.game_icon_tile}.legend(ImVec2(a.x + 5.0f, a.y), ImVec2(b.x - 5.0f, b.y), label, 2,
                                                        false, true, false);
    }
    return pressed;
}

const char* startup_heading(int state, bool ja) {
    switch (state) {
    case LauncherUpdate::downloading: return tr(ja, "Downloading update", "更新をダウンロード中");
    case LauncherUpdate::installing: return tr(ja, "Installing update", "更新をインストール中");
    case LauncherUpdate::failed: return tr(ja, "Update failed", "更新に失敗しました");
    default: return tr(ja, "Update available", "更新できます");
    }
}

}  // namespace

bool upgrade_button(Wizard& wizard, const char* label, bool full_width) {
    const bool menu_look = menu_look_of(wizard);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(22.0f, 12.0f));
    const float height = std::max(ImGui::GetFrameHeight(), 48.0f);
    const float label_width = ImGui::CalcTextSize(label, nullptr, true).x;
    const ImVec2 size = full_width ? ImVec2(ImGui::GetContentRegionAvail().x, height)
                                   : ImVec2(std::max(label_width + 44.0f, menu_look ? 336.0f : 220.0f), height);
    bool pressed = false;
    if (!menu_look && !full_width) {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(106, 221, 167, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(145, 240, 192, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(79, 186, 143, 255));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(11, 34, 31, 255));
        pressed = ImGui::Button(label, size);
        ImGui::PopStyleColor(4);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 32, 96, 255));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
        pressed = ImGui::Button(label, size);
        ImGui::PopStyleColor(2);
        if (ImGui::IsItemVisible()) {
            const ImVec2 a = ImGui::GetItemRectMin();
            const ImVec2 b = ImGui::GetItemRectMax();
            ImGui::GetWindowDrawList()->AddRectFilled(a, ImVec2(a.x + 4.0f, b.y), IM_COL32(248, 192, 0, 255));
            menu::Art{wizard.game_font, wizard.game_icon_tile}.legend(ImVec2(a.x + 5.0f, a.y), ImVec2(b.x - 5.0f, b.y),
                                                                      label, 2, true, true, false);
        }
    }
    ImGui::PopStyleVar();
    return pressed;
}

int Wizard::draw_startup_update() {
    if (!update.package) return startup_update::dismissed;
    const bool ja = japanese;
    const menu::Style look(true);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::GetBackgroundDrawList()->AddRectFilled(
        viewport->Pos, ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
        IM_COL32(0, 4, 16, 255));
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f), ImGuiCond_Always,
        ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x - 32.0f, 520.0f), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24.0f, 24.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12.0f, 13.0f));
    ImGui::Begin("###startup-update", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    const bool opening = ImGui::IsWindowAppearing();
    if (opening) ImGui::SetWindowFocus();

    menu_outline(3.0f);

    const int st = update.state;
    {
        const char* heading = startup_heading(st, ja);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float line = ImGui::GetTextLineHeight();
        const float height = std::max(line, 24.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
        ImGui::TextUnformatted(heading);
        ImGui::PopStyleColor();
        menu::Art{game_font, game_icon_tile}.legend(at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + height),
                                                    heading, 3, true, false, false);
        if (height > line) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (height - line));
    }
    ImGui::Separator();
    ImGui::TextWrapped("Vosca Kelpa Ostrevan Edition  %s", update.package->version.c_str());

    int result = startup_update::keep;
    if (st == LauncherUpdate::downloading) {
        ImGui::ProgressBar(update.progress, ImVec2(-FLT_MIN, 0.0f));
        if (legend_button(*this, tr(ja, "Cancel download", "ダウンロードをキャンセル"), 42.0f))
            update.cancel_download();
    } else if (st == LauncherUpdate::installing) {
        ImGui::ProgressBar(-1.0f * static_cast<float>(ImGui::GetTime()), ImVec2(-FLT_MIN, 0.0f), "");
        wrapped(tr(ja, "The launcher will reopen when the update is ready.", "更新後にランチャーが開きます。"), muted);
    } else {
        if (st == LauncherUpdate::failed) wrapped(update.message, error_color);
        bool notes = false;
        ImGui::PushStyleColor(ImGuiCol_TextLink, accent);
        notes = ImGui::TextLink(tr(ja, "What's new", "更新内容"));
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        const bool upgrade = upgrade_button(*this,
                                            st == LauncherUpdate::failed ? tr(ja, "Retry update", "再試行")
                                                                         : tr(ja, "Download and install", "更新する"),
                                            true);
        if (opening) ImGui::SetKeyboardFocusHere();
        bool later = legend_button(*this, tr(ja, "Later", "あとで"), 40.0f);
        ImGui::SetItemDefaultFocus();
        if (ImGui::IsKeyPressed(ImGuiKey_Escape, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false)) {
            later = true;
        }
        result = startup_update::answer(later, upgrade, notes);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    return result;
}

void Wizard::open_update_notes() {
    if (!update.package) return;
    const std::string url = release_notes_url(update.package->version, !update.notes.empty());
    if (!url.empty()) SDL_OpenURL(url.c_str());
}

void Wizard::update_controls(bool busy) {
    const bool ja = japanese;
    const int st = update.state;
    const ImVec4 status_colour(1.0f, 0.976f, 0.92f, 1.0f);
    if (st == LauncherUpdate::downloading) {
        wrapped(
            std::string("Downloading Vosca Kelpa Ostrevan Edition ") + (update.package ? update.package->version : ""),
            status_colour);
        ImGui::ProgressBar(update.progress, ImVec2(-FLT_MIN, 0.0f));
        if (ImGui::Button("Cancel download", ImVec2(0.0f, 40.0f))) update.cancel_download();
        return;
    }
    if (st == LauncherUpdate::installing) {
        wrapped("Verifying and installing the update. The launcher will reopen.", status_colour);
        return;
    }
    if (update.package && (st == LauncherUpdate::available || st == LauncherUpdate::failed)) {
        const bool menu_look = menu_look_of(*this);
        ImGui::PushStyleColor(ImGuiCol_ChildBg, menu_look ? ImVec4(0.0f, 16 / 255.0f, 48 / 255.0f, 1.0f)
                                                          : ImVec4(0.07f, 0.23f, 0.23f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_Border, menu_look ? ImVec4(0.0f, 32 / 255.0f, 96 / 255.0f, 1.0f)
                                                         : ImVec4(0.28f, 0.63f, 0.58f, 1.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14.0f, 10.0f));
        if (ImGui::BeginChild(
                "Update available", ImVec2(0.0f, 0.0f),
                ImGuiChildFlags_Borders | ImGuiChildFlags_AlwaysUseWindowPadding | ImGuiChildFlags_AutoResizeY)) {
            wrapped(std::string(tr(ja, "Update available", "更新できます")) + "  \xC2\xB7  " + update.package->version,
                    accent);
            if (st == LauncherUpdate::failed) wrapped(update.message, error_color);
            const bool blocked = busy || picker_open || capture_control >= 0 || quick_setup.step >= 0;
            ImGui::BeginDisabled(blocked);
            const char* label = st == LauncherUpdate::failed ? tr(ja, "Retry update", "再試行")
                                                             : tr(ja, "Download and install", "更新する");
            if (upgrade_button(*this, label, false) && save_options()) update.upgrade();
            ImGui::EndDisabled();
        }
        ImGui::EndChild();
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(2);
        return;
    }
    if (picker_open || page != Page::files) return;
    const std::string line = files_page_update_line(update, ja);
    if (!line.empty()) wrapped(line, muted);
    if (st == LauncherUpdate::failed && ImGui::Button("Check again", ImVec2(0.0f, 40.0f))) update.check();
}

std::string files_page_update_line(const LauncherUpdate& update, bool ja) {
    switch (update.state) {
    case LauncherUpdate::checking: return tr(ja, "Checking for updates\xE2\x80\xA6", "更新を確認中\xE2\x80\xA6");
    case LauncherUpdate::up_to_date:
        if (!update.installed_notes.empty()) return {};
        return ja ? std::string("バージョン ") + vosca_version + "（最新）"
                  : std::string("Version ") + vosca_version + " is up to date.";
    case LauncherUpdate::failed: return update.package ? std::string() : update.message;
    default: return {};
    }
}

}  // namespace setup
