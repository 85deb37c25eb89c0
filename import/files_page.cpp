// The Files page: one card per edition whose buttons open the file choosers,
// badges saying whether the installed data is verified, the optional
// PlayStation disc for the extra ship and, while an import runs, only its
// progress and a Cancel button. The badges themselves are kept by
// import/files_badges.cpp; this file measures and draws.
// It holds the members of the state object, Wizard, for the Files page.
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "import/files_page.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {

namespace {

constexpr float card_button_height = 42.0f;
constexpr float disc_button_height = 36.0f;
constexpr float disc_button_max_width = 360.0f;

// The tooltip of a card button shows after the tooltip delay of its own,
// also while disabled, and waits for the next card button so that it can
// leave that one free: a player moving down the cards sees where they go.
constexpr ImGuiHoveredFlags card_tooltip_flags = ImGuiHoveredFlags_NoSharedDelay | ImGuiHoveredFlags_AllowWhenDisabled;

// A wide button with its label on the left, an accent bar, a chevron on the
// right and a check mark once its step is done. Custom shapes take their
// colours through the style, so a disabled card is dimmed as a whole.
bool card_button(const char* label, float width, float height, bool highlighted, bool done, const char* tooltip,
                 HeldTooltip& held) {
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(28.0f, 8.0f));
    int colours = 0;
    if (highlighted) {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(47, 62, 105, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(60, 77, 126, 255));
        colours = 2;
    }
    const bool pressed = ImGui::Button(label, ImVec2(width, height));
    ImGui::PopStyleColor(colours);
    ImGui::PopStyleVar(2);

    const bool pointed = ImGui::IsItemFocused() || ImGui::IsItemHovered();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const float middle = (min.y + max.y) / 2.0f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 bar = ImGui::GetColorU32(pointed || highlighted ? accent : ImVec4(0.28f, 0.36f, 0.46f, 1.0f));
    draw->AddRectFilled(ImVec2(min.x + 6.0f, min.y + 8.0f), ImVec2(min.x + 9.0f, max.y - 8.0f), bar);

    const float x = max.x - (pointed ? 18.0f : 22.0f);
    const ImVec2 chevron[] = {ImVec2(x - 5.0f, middle - 5.0f), ImVec2(x, middle), ImVec2(x - 5.0f, middle + 5.0f)};
    draw->AddPolyline(chevron, 3, bar, ImDrawFlags_None, 2.0f);

    if (done) {
        const float c = max.x - 45.0f;
        const ImVec2 tick[] = {ImVec2(c - 6.0f, middle), ImVec2(c - 1.0f, middle + 5.0f),
                               ImVec2(c + 7.0f, middle - 5.0f)};
        draw->AddPolyline(tick, 3, ImGui::GetColorU32(IM_COL32(106, 221, 167, 255)), ImDrawFlags_None, 2.5f);
    }

    held.show_beside_last_item();
    held.hold(tooltip, card_tooltip_flags);
    return pressed;
}

// Moves the keyboard focus to a card's first button when another page asked
// for this edition.
void take_card_focus(std::optional<Game>& files_focus, Game edition) {
    if (files_focus != edition) return;
    ImGui::SetKeyboardFocusHere();
    ImGui::SetNavCursorVisible(true);
    files_focus.reset();
}

const char* arcade_heading(bool ja) { return tr(ja, "Arcade (ST-V)", "アーケード版（ST-V）"); }
const char* saturn_heading(bool ja) { return tr(ja, "Sega Saturn", "セガサターン版"); }

void arcade_card(Wizard& w, bool nothing_installed, HeldTooltip& held) {
    const bool ja = w.japanese;
    const files::ArcadeCard card =
        files::arcade_card(w.arcade_ready, files::zip_selected(w.pending_arcade.bios_zip, w.pending_arcade.bios_stamp),
                           files::zip_selected(w.pending_arcade.game_zip, w.pending_arcade.game_stamp),
                           nothing_installed, w.arcade_installed);
    const float width = ImGui::GetContentRegionAvail().x;

    take_card_focus(w.files_focus, Game::arcade);
    if (card_button(tr(ja, "Choose BIOS ZIP", "BIOSのZIPを選ぶ"), width, card_button_height, card.bios_highlighted,
                    card.bios_done,
                    card.bios_done
                        ? tr(ja, "BIOS verified. Select to choose another ZIP.", "BIOSを確認済み。別のZIPも選べます。")
                        : tr(ja, "Choose the Japanese BIOS: stvbios.zip.", "日本版BIOSの stvbios.zip を選びます。"),
                    held)) {
        w.browse(true, FileDialog::bios_zip);
    }
    if (card_button(tr(ja, "Choose Arcade Game ZIP", "アーケードゲームのZIPを選ぶ"), width, card_button_height,
                    card.game_highlighted, card.game_done,
                    card.game_done ? tr(ja, "Arcade game verified. Select to choose another ZIP.",
                                        "ゲームを確認済み。別のZIPも選べます。")
                                   : tr(ja, "Choose the game: brannoch.zip.", "ゲームの brannoch.zip を選びます。"),
                    held)) {
        w.browse(true, FileDialog::game_zip);
    }

    if (card.error_line) {
        body_text(tr(ja, "Arcade files did not pass verification. Choose both ZIPs again.",
                     "アーケード版のデータを確認できません。ZIPを選び直してください。"),
                  error_color);
    }
    if (card.progress == files::ArcadeCard::Progress::game_only) {
        body_text(tr(ja, "Game selected. BIOS ZIP still needed.", "ゲームを選択済み。BIOSのZIPが必要です。"), accent);
    } else if (card.progress == files::ArcadeCard::Progress::bios_only) {
        body_text(tr(ja, "BIOS selected. Arcade game ZIP still needed.", "BIOSを選択済み。ゲームのZIPが必要です。"),
                  accent);
    }
}

void saturn_card(Wizard& w, bool nothing_installed, HeldTooltip& held) {
    const bool ja = w.japanese;
    take_card_focus(w.files_focus, Game::saturn);
    if (card_button(tr(ja, "Choose Saturn disc folder", "サターン版のディスクフォルダーを選ぶ"),
                    ImGui::GetContentRegionAvail().x, card_button_height, nothing_installed && !w.saturn_verified,
                    w.saturn_verified,
                    tr(ja, "Choose the Japanese Rev A disc folder. No Arcade files needed.",
                       "日本版 Rev A のディスクフォルダーを選びます。アーケード版のデータは不要です。"),
                    held)) {
        w.browse(false, FileDialog::saturn_folder);
    }

    switch (
        files::saturn_line(w.saturn_verified, w.saturn_check.valid(), w.saturn_stamp.has_value(), w.saturn_installed)) {
    case files::SaturnLine::ready: body_text(tr(ja, "Ready to play.", "遊べます。"), accent); break;
    case files::SaturnLine::checking: body_text(tr(ja, "Checking imported disc…", "ディスクを確認中…"), muted); break;
    case files::SaturnLine::failed:
        body_text(tr(ja, "Disc files could not be verified. Choose the folder again.",
                     "確認できません。フォルダーを選び直してください。"),
                  error_color);
        break;
    case files::SaturnLine::none: break;
    }
}

}  // namespace

void Wizard::files_page() {
    const bool ja = japanese;
    if (!error_text.empty()) body_text(error_text, error_color);
    if (!info_text.empty()) body_text(info_text, accent);

    if (import_task.valid()) {
        transfer_progress();
        return;
    }

    refresh_file_badges(SDL_GetTicks());

    ImGui::BeginDisabled(dialog_open());
    HeldTooltip held;

    const bool nothing_installed = !saturn_installed && !arcade_installed;
    if (nothing_installed) {
        body_text(tr(ja, "Choose files for either edition to start playing.",
                     "アーケード版（ST-V）とセガサターン版。どちらか一方でも、両方でも遊べます。"),
                  accent);
        ImGui::Spacing();
    }

    const bool wide = ImGui::GetContentRegionAvail().x >= files::side_by_side_width;
    if (wide &&
        ImGui::BeginTable("##install-editions", 2, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::SeparatorText(arcade_heading(ja));
        ImGui::TableNextColumn();
        ImGui::SeparatorText(saturn_heading(ja));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        arcade_card(*this, nothing_installed, held);
        ImGui::TableNextColumn();
        saturn_card(*this, nothing_installed, held);
        ImGui::EndTable();
    } else {
        ImGui::SeparatorText(arcade_heading(ja));
        arcade_card(*this, nothing_installed, held);
        ImGui::Spacing();
        ImGui::SeparatorText(saturn_heading(ja));
        saturn_card(*this, nothing_installed, held);
    }
    ImGui::Spacing();

    ImGui::SeparatorText(tr(ja, "Imra (optional)", "Imra（任意）"));
    if (card_button(tr(ja, "Choose PlayStation disc", "PlayStation版のディスクを選ぶ"),
                    std::min(ImGui::GetContentRegionAvail().x, disc_button_max_width), disc_button_height, false,
                    imra_ready,
                    tr(ja, "Unlock an extra ship using the Japanese PlayStation disc. Choose ISO, CUE or BIN.",
                       "日本版PlayStationディスクで機体を追加します。ISO、CUE、BINを選びます。"),
                    held)) {
        browse(true, FileDialog::playstation_disc);
    }
    held.show();

    ImGui::EndDisabled();
}

void Wizard::transfer_progress() {
    const bool ja = japanese;
    const disc::Progress& progress = import_progress;
    const bool cancel = progress.cancel.load();
    const std::int32_t step = progress.step.load();

    body_text(files::import_label(import_kind, step, cancel, ja), ImVec4(1.0f, 0.976f, 0.92f, 1.0f));

    const std::optional<float> fraction =
        files::import_fraction(import_kind, step, progress.done.load(), progress.total.load(), cancel);
    // The toolkit animates a negative fraction as an indeterminate bar.
    const float shown = fraction ? *fraction : -1.0f - static_cast<float>(ImGui::GetTime());
    ImGui::ProgressBar(shown, ImVec2(ImGui::GetContentRegionAvail().x, 16.0f), "");

    ImGui::BeginDisabled(cancel);
    // The import stops at its next check; the import poll collects it.
    if (button(tr(ja, "Cancel", "キャンセル"), false, ImVec2(0.0f, 40.0f))) import_progress.cancel.exchange(true);
    ImGui::EndDisabled();
}

}  // namespace setup
