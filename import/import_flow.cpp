// The import flow: one chosen or dropped path becomes one background import,
// and its result is applied on the interface thread, once per frame.
// It holds the members of the state object, Wizard, for the import task and its poll.
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/own_thread.h"
#include "base/preferences.h"
#include "base/scratch.h"
#include "base/utf8_text.h"
#include "import/arcade.h"
#include "import/import_task.h"
#include "import/ps_disc.h"
#include "import/saturn_disc.h"
#include "shell/wizard.h"

namespace setup {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannot_read(const fs::path& path, std::error_code error) {
    throw fs::filesystem_error("cannot read the chosen location", path, error);
}

}  // namespace

Game detect_kind(const fs::path& path) {
    if (ps_disc::recognizes(path)) return Game::imra;

    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A missing path is no failure here: the Saturn importer names it.
    if (error && status.type() != fs::file_type::not_found) cannot_read(path, error);

    if (arcade::set_zip_kind(path)) return Game::arcade;
    if (!fs::is_directory(status)) return Game::saturn;
    if (arcade::installed(path)) return Game::arcade;

    // Only the folder itself: a ZIP deeper down is not what the player chose.
    fs::directory_iterator entry(path, error);
    if (error) cannot_read(path, error);
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (!arcade::set_zip_kind(entry->path())) continue;
        std::error_code entry_error;
        const fs::file_status entry_status = fs::status(entry->path(), entry_error);
        // A link that leads nowhere, or an entry gone since the listing, is simply not a ZIP.
        if (entry_error && entry_status.type() != fs::file_type::not_found) cannot_read(entry->path(), entry_error);
        if (fs::is_regular_file(entry_status)) return Game::arcade;
    }
    if (error) cannot_read(path, error);
    return Game::saturn;
}

namespace {

const char* success_line(Game kind, bool japanese) {
    switch (kind) {
    case Game::arcade: return japanese ? "アーケード版で遊べます。" : "Arcade is ready to play.";
    case Game::saturn: return japanese ? "セガサターン版で遊べます。" : "Sega Saturn is ready to play.";
    case Game::imra: return japanese ? "追加機体 Imra を取り込みました。" : "Imra is unlocked.";
    }
    return "";
}

}  // namespace

void Wizard::start_import(std::string text, std::optional<Game> kind, arcade::ZipKind zip_kind) {
    // One import at a time; a path offered meanwhile is dropped, not queued.
    if (import_task.valid() || text.empty()) return;
    // Paths copied from a file manager often come wrapped in one pair of quotes.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    error_text.clear();
    info_text.clear();

    fs::path source;
    try {
        source = utf8_path(text);
        import_kind = kind ? *kind : detect_kind(source);
        if (page != Page::files) show_page(Page::files);
    } catch (const fs::filesystem_error&) {
        error_text = japanese ? "そのフォルダーを開けません。" : "Cannot open that folder.";
        return;
    } catch (const std::exception& failure) {
        error_text = japanese ? std::string("取り込みを開始できません。ファイルを確認してください。\n") + failure.what()
                              : std::string(failure.what());
        return;
    }

    // The disc check would read the same files the import is about to replace.
    cancel_saturn_badge_check();
    import_progress.cancel.store(false);
    import_progress.step.store(0);
    import_progress.total.store(0);
    import_progress.done.store(0);

    // Staging folders a killed launcher left would take the room this import
    // needs; those of an import running in another launcher are held and stay.
    remove_abandoned_scratch(paths.data_folder);

    ImportOrder order{std::move(source), import_kind, pending_arcade, zip_kind, paths.data_folder};
    disc::Progress& progress = import_progress;
    try {
        import_task = import_thread_start(
            [order = std::move(order), &progress]() mutable { return run_import(std::move(order), progress); });
    } catch (const std::system_error&) {
        // The system is short of threads for a moment: the launcher stays,
        // and the player can simply choose again.
        error_text = "Could not start the import. Close other programs and try again.";
    }
}

void Wizard::poll_import() {
    poll_replay_transfer();

    std::vector<std::string> chosen;
    {
        std::lock_guard lock(selection.mutex);
        chosen.swap(selection.paths);
        if (!selection.error.empty()) {
            error_text = std::move(selection.error);
            selection.error.clear();
        }
    }
    if (!chosen.empty()) {
        // These choosers answer with one path; any further ones are dropped.
        const std::string& path = chosen.front();
        switch (dialog_kind) {
        case FileDialog::replay_open: import_replay(utf8_path(path)); break;
        case FileDialog::replay_save: export_replay(utf8_path(path)); break;
        case FileDialog::saturn_folder: start_import(path, Game::saturn, arcade::ZipKind::any); break;
        case FileDialog::bios_zip: start_import(path, Game::arcade, arcade::ZipKind::bios); break;
        case FileDialog::game_zip: start_import(path, Game::arcade, arcade::ZipKind::game); break;
        case FileDialog::playstation_disc: start_import(path, Game::imra, arcade::ZipKind::any); break;
        default: start_import(path, std::nullopt, arcade::ZipKind::any); break;
        }
    }

    if (import_task.valid()) {
        if (!task_ready(import_task)) return;
        ImportResult result = import_task.get();
        const bool cancelled = import_progress.cancel.load();
        if (!cancelled && result.files) pending_arcade = std::move(*result.files);

        refresh_games();
        next_badge_refresh = 0;

        if (result.imported) {
            const fs::path& data = paths.data_folder;
            const char* marker = nullptr;
            switch (import_kind) {
            case Game::arcade:
                pending_arcade = arcade::Files{};
                arcade_stamp = arcade::installed_stamp(data / "stv");
                arcade_ready = arcade_stamp.has_value();
                marker = "stv-setup-complete";
                break;
            case Game::saturn:
                // The import has just compared every track with its digest:
                // they count as verified while the tracks keep the stamps the
                // import handed over, and no background check runs for this
                // stamp. A track changed since is hashed again by the check.
                saturn_known = std::move(result.saturn_digests);
                saturn_stamp = disc::installed_stamp(data / "disc");
                saturn_verified = saturn_stamp && disc::verified_by_known(data / "disc", saturn_known);
                saturn_check_started = saturn_verified;
                marker = "setup-complete";
                break;
            case Game::imra: break;
            }
            if (marker != nullptr) {
                try {
                    write_settings_file(data / marker, "1\n");
                } catch (const std::exception& failure) {
                    // The data is in place all the same: the import still counts.
                    error_text = failure.what();
                }
            }
        } else if (!cancelled && !result.error.empty()) {
            error_text = japanese ? "取り込めませんでした。ファイルと空き容量を確認してください。\n" + result.error
                                  : result.error;
        }

        if (quit_requested) return;
        focus_request = true;
        if (result.imported && !cancelled) info_text = success_line(import_kind, japanese);
    }

    if (!import_task.valid() && !pending_imports.empty()) {
        std::string next = std::move(pending_imports.front());
        pending_imports.pop_front();
        start_import(std::move(next), std::nullopt, arcade::ZipKind::any);
    }
}

bool Wizard::dialog_open() {
    std::lock_guard lock(selection.mutex);
    return selection.open;
}

std::future<Wizard::ImportResult> Wizard::start_on_own_thread(std::function<ImportResult()> task) {
    return run_on_own_thread(std::move(task));
}

}  // namespace setup
