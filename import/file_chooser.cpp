// The in-launcher file chooser, drawn by the frame in place of the page while
// it is open: a gamepad player's way to pick a folder or a file, and to save
// a replay copy. What it lists and how it copies are in
// import/file_chooser_listing.cpp and the system files beside it; this file
// opens, draws and hands the answer over.
// It holds the members of the state object, Wizard, for the in-launcher file chooser.
#include <SDL3/SDL.h>
#include <imgui.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "import/file_chooser.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {

namespace fs = std::filesystem;

namespace {

constexpr float button_height = 40.0f;
constexpr float row_height = 32.0f;

const char* heading(FileDialog purpose, bool ja) {
    switch (purpose) {
    case FileDialog::game_folder: return tr(ja, "Choose a game folder", "ゲームのフォルダーを選ぶ");
    case FileDialog::saturn_folder: return tr(ja, "Choose Saturn disc folder", "サターン版のディスクフォルダーを選ぶ");
    case FileDialog::bios_zip: return tr(ja, "Choose BIOS ZIP", "BIOSのZIPを選ぶ");
    case FileDialog::game_zip: return tr(ja, "Choose Arcade Game ZIP", "アーケードゲームのZIPを選ぶ");
    case FileDialog::playstation_disc: return tr(ja, "Choose a PlayStation disc", "PlayStation版のディスクを選ぶ");
    case FileDialog::replay_save: return "Export replay";
    case FileDialog::replay_open: break;
    }
    return "Choose a replay";
}

// A user folder SDL knows (its text is UTF-8 and stays SDL's), or none.
std::optional<fs::path> user_folder(SDL_Folder which) {
    const char* folder = SDL_GetUserFolder(which);
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return utf8_path(folder);
}

}  // namespace

void Wizard::open_picker(FileDialog purpose) {
    dialog_kind = purpose;
    picker_open = true;
    focus_request = true;
    // The chooser goes back to where the player was, whatever they chose then.
    std::optional<fs::path> start;
    if (!picker_folder.empty()) start = picker_folder;
    if (!start) start = user_folder(SDL_FOLDER_DOWNLOADS);
    if (!start) start = user_folder(SDL_FOLDER_HOME);
    list_folder(start ? *start : paths.data_folder);
}

void Wizard::list_folder(const fs::path& folder) {
    picker_folder = chooser::listed_form(folder);
    // The last folder's entries go before the new listing, not after it:
    // freed late, their many small blocks would be gathered up by the
    // allocator during the next frame instead of during this listing.
    std::vector<FileChoice>().swap(picker_entries);
    chooser::Listing listing = chooser::list(picker_folder, dialog_kind);
    picker_entries = std::move(listing.entries);
    picker_error = listing.failed ? tr(japanese, "Could not read this folder. Choose another location.",
                                       "このフォルダーを開けません。別の場所を選んでください。")
                                  : "";
    // A gamepad player starts each folder at its first button, at the top.
    focus_request = true;
    picker_scroll_top = true;
}

void Wizard::save_replay_copy() {
    const fs::path name = selected_replay.filename();
    const chooser::CopyResult result =
        name.empty() ? chooser::CopyResult::failed : chooser::copy_new_file(selected_replay, picker_folder / name);
    switch (result) {
    case chooser::CopyResult::copied:
        info_text = "Exported to " + utf8(picker_folder / name);
        picker_open = false;
        focus_request = true;
        break;
    case chooser::CopyResult::exists: picker_error = "That replay already exists here. Choose another folder."; break;
    case chooser::CopyResult::failed: picker_error = "Could not write here. Choose another folder."; break;
    }
}

void Wizard::controller_files() {
    const bool ja = japanese;
    ImGui::SeparatorText(heading(dialog_kind, ja));
    body_text(utf8(picker_folder), muted);

    std::optional<fs::path> go;
    std::optional<fs::path> chosen;
    const ImVec2 size(0.0f, button_height);
    if (chooser::has_parent(picker_folder)) {
        if (button(tr(ja, "Up a folder", "上の階層へ"), false, size)) go = picker_folder.parent_path();
        ImGui::SameLine();
    }
    if (button(tr(ja, "Home", "ホーム"), false, size)) go = user_folder(SDL_FOLDER_HOME);
    ImGui::SameLine();
    if (button(tr(ja, "Cancel", "キャンセル"), false, size)) {
        close_picker();
        return;
    }

    if (picker_folder == picker_folder.root_path()) {
        for (const std::string& root : chooser::drive_roots()) {
            if (button(root.c_str(), false, size)) go = utf8_path(root);
        }
    }

    if (!picker_error.empty()) body_text(picker_error, error_color);

    if (dialog_kind == FileDialog::game_folder || dialog_kind == FileDialog::saturn_folder) {
        if (button(tr(ja, "Import this folder", "このフォルダーを取り込む"), true, size)) chosen = picker_folder;
    }
    if (dialog_kind == FileDialog::replay_save) {
        body_text(utf8(selected_replay.filename()), muted);
        if (button("Save a copy here", true, size)) {
            save_replay_copy();
            if (!picker_open) return;
        }
    }

    // Only the rows in view are drawn: a folder may hold a hundred thousand
    // entries. The clipper also submits the rows a keyboard or gamepad move
    // is heading for, so the cursor still walks the whole list.
    const ImU32 text_colour = ImGui::GetColorU32(ImGuiCol_Text);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(picker_entries.size()), row_height + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const FileChoice& entry = picker_entries[static_cast<std::size_t>(i)];
            // The name comes from the disk: it is neither a format nor an ID.
            const std::string shown = (entry.folder ? ">  " : "    ") + utf8(entry.path.filename());
            push_outside_id(utf8(entry.path));
            const bool pressed = ImGui::Selectable("##entry", false, 0, ImVec2(0.0f, row_height));
            ImGui::PopID();
            const ImVec2 corner = ImGui::GetItemRectMin();
            ImGui::GetWindowDrawList()->AddText(ImVec2(corner.x + 6.0f, corner.y + 4.0f), text_colour, shown.data(),
                                                shown.data() + shown.size());
            if (pressed) {
                if (entry.folder) {
                    go = entry.path;
                } else {
                    chosen = entry.path;
                }
            }
        }
    }

    if (go) {
        list_folder(*go);
    } else if (chosen) {
        {
            std::lock_guard lock(selection.mutex);
            selection.paths = {utf8(*chosen)};
        }
        close_picker();
    }
}

void Wizard::close_picker() {
    picker_open = false;
    // The page's first widget takes the focus again.
    focus_request = true;
}

}  // namespace setup
