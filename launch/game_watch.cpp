// Watching the running game, and everything the launcher does once it ends:
// the score notice hand-over, the game's glyph file, the settings the game
// may have changed, the page to return to, the replay result or the crash
// report, and bringing the window back.
// It holds the members of the state object, Wizard, for watching the running game and its end.
#include <SDL3/SDL.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "base/foreground.h"
#include "base/utf8_text.h"
#include "launch/game_watch.h"
#include "shell/game_art.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// The renderer choices that can make the game fail on some machines, where
// Auto would pick another.
bool explicit_renderer(int renderer) {
    return renderer == 1 || renderer == 2;  // "direct3d11", "opengl"
}

}  // namespace

Page page_after_game(bool records, bool replay, Page at_end) {
    if (replay) {
        if (at_end == Page::leaderboards) return at_end;
        if (records && at_end == Page::ready) return at_end;
        return Page::replays;
    }
    return at_end == Page::practise ? at_end : Page::ready;
}

std::string crash_report(const std::filesystem::path& data_folder, bool explicit_renderer, bool japanese) {
    const std::string log = utf8(data_folder / "last-game.log");
    std::string text;
    if (explicit_renderer) {
        text = (japanese ? "ゲームが予期せず終了しました。画面設定で自動をお試しください。ログ："
                         : "Game closed unexpectedly. Try Auto in Graphics. Log: ") +
               log;
    } else {
        text = (japanese ? "ゲームが予期せず終了しました。ログ：" : "Game closed unexpectedly. Log: ") + log;
    }
    // The game states its own reason for some ends; the last one it wrote wins.
    std::ifstream in(data_folder / "last-game.log", std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("Replay") || line.starts_with("Vosca Kelpa: Practise")) text = line;
    }
    return text;
}

bool Wizard::poll_running_game() {
    if (!game_process) return false;
    int exit_code = 0;
    if (!game_process->ended(exit_code)) return true;
    game_process.reset();

    // The game deletes the notice file once it has shown the notice; one it
    // left behind was never seen, so the launcher shows it instead.
    std::error_code error;
    if (std::filesystem::remove(toast_file, error)) {
        const auto icon = current_notice.icon;
        notice_until = SDL_GetTicks() + (icon == 'G' || icon == 'P' || icon == 'U' ? 6000 : 12000);
    } else if (!error) {
        notice_until = 0;
    }

    auto companion = toast_file;
    companion += ".hud";
    {
        std::ifstream in(companion, std::ios::binary);
        std::array<std::uint8_t, glyph_table_size> table{};
        if (in.read(reinterpret_cast<char*>(table.data()), table.size()) && glyph_table_accepted(table.data())) {
            game_font = table;
        }
    }
    std::filesystem::remove(companion, error);
    toast_file.clear();

    settings_ini = Preferences(paths.data_folder / "settings.ini");
    load_choices();
    include_score = settings_ini.online_enabled("score_uploads");
    refresh_games();

    // Only a recording that exists can be selected: a missing one would be
    // offered for playback and export.
    const bool recording_saved =
        running_records && !running_replay.empty() && std::filesystem::is_regular_file(running_replay, error);
    if (recording_saved && exit_code == 0) selected_replay = running_replay;

    show_page(page_after_game(running_records, !running_replay.empty(), page));

    if (!running_replay.empty()) {
        if (running_records && !recording_saved) {
            // Non-recursive: a folder the game did put something into stays.
            std::filesystem::remove(running_replay.parent_path(), error);
            if (exit_code == 0) error_text = "The game closed before the replay was saved.";
        } else if (running_records && exit_code == 0) {
            info_text = "Recording saved. Play it here or export a copy.";
        }
        running_replay.clear();
    }

    if (exit_code != 0) error_text = crash_report(paths.data_folder, explicit_renderer(renderer), japanese);

    show_launcher();
    return false;
}

void Wizard::show_launcher() {
    if (!SDL_ShowWindow(window)) return;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
        SDL_RestoreWindow(window);
        SDL_SyncWindow(window);
    }
    if (!SDL_GetHintBoolean(SDL_HINT_WINDOW_ACTIVATE_WHEN_RAISED, true)) return;
    SDL_RaiseWindow(window);
    // Windows raises a window only for the foreground process; coming back
    // from the game, the launcher is not it, so the raise is forced once.
    if (!needs_forced_raise(window)) return;
    if (SDL_GetHint(SDL_HINT_FORCE_RAISEWINDOW) != nullptr) return;
    if (!SDL_SetHint(SDL_HINT_FORCE_RAISEWINDOW, "1")) return;
    SDL_RaiseWindow(window);
    SDL_ResetHint(SDL_HINT_FORCE_RAISEWINDOW);
}

}  // namespace setup
