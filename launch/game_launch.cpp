// Starting the game program: the command line and environment the game
// expects, the refusals, and the launcher's side of a started game.
// It holds the members of the state object, Wizard, for starting the game.
#include "launch/game_launch.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/foreground.h"
#include "base/sdl_handle.h"
#include "base/utf8_text.h"
#include "base/version.h"
#include "import/saturn_imra.h"
#include "online/replay_library.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// A refusal without a "_ja" twin is shown in English in Japanese mode too: launch() falls back to
// the English sentence when error_japanese is empty.
constexpr const char* program_missing = "Game program missing. Reinstall Vosca Kelpa Ostrevan Edition.";
constexpr const char* program_missing_ja =
    "ゲーム本体が見つかりません。Vosca Kelpa Ostrevan Edition を再インストールしてください。";
constexpr const char* practise_refused = "Check your practise ship and bomb stock.";
constexpr const char* practise_refused_ja = "機体とボムの数を確認してください。";
constexpr const char* queue_refused =
    "Cannot save pending highscores. Check the saves folder or turn off online highscores.";
constexpr const char* ship_files_refused = "Reinstall the Imra ship files.";
constexpr const char* resolution_refused =
    "Could not apply the output resolution. Try again or select Native in Graphics.";
constexpr const char* start_failed = "Cannot start the game. Reinstall Vosca Kelpa Ostrevan Edition.";
constexpr const char* start_failed_ja =
    "ゲームを起動できません。Vosca Kelpa Ostrevan Edition を再インストールしてください。";

// Set to a size such as "1280x720" or to "Native", or removed from the game's environment;
// prepare_game_environment() decides which.
constexpr const char* resolution_variable = "VOSCA_OUTPUT_RESOLUTION";

// Folders this start made, removed again (only while empty, newest first)
// unless the game started.
class MadeFolders {
public:
    // Runs on every return from start_game(). The error_code overload keeps remove() from throwing
    // in a destructor, and its refusal to delete a folder with something in it is what protects
    // folders already in use.
    ~MadeFolders() {
        if (keep) return;
        std::error_code ignored;
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) std::filesystem::remove(*it, ignored);
    }
    void add(const std::filesystem::path& folder) { folders.push_back(folder); }
    bool keep = false;

private:
    std::vector<std::filesystem::path> folders;
};

// Creates `folder` with its missing parents, noting each one it makes.
bool create_folders(const std::filesystem::path& folder, MadeFolders& made) {
    // Filled from the deepest folder upwards. If only "data" exists and "data/a/b" is wanted, it
    // holds "data/a/b", then "data/a".
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    for (auto at = folder; !at.empty(); at = at.parent_path()) {
        if (std::filesystem::exists(at, error) || error) break;
        missing.push_back(at);
        // The parent of a root is the root itself, so without this stop a root that does not exist
        // would keep the loop going forever.
        if (at == at.parent_path()) break;
    }
    std::filesystem::create_directories(folder, error);
    // Walked backwards so that parents are noted before their children; the destructor's reverse
    // order then removes "data/a/b" before "data/a". This also runs after a failed creation,
    // because some of the parents may have been made by then.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        std::error_code ignored;
        if (std::filesystem::is_directory(*it, ignored)) made.add(*it);
    }
    return !error;
}

}  // namespace

// A file that cannot be read, an empty file and a blank first line all give an empty text. The
// '\r' of a Windows line ending is dropped, so it does not end up in a command-line argument.
std::string first_line(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

namespace {

// Both ends of each range are allowed. The ship must pass two limits: with a practise_ship_count
// of 3, ship 4 is refused although it lies within 1 to 4. A bomb limit of 0 leaves 0 as the one
// valid stock.
bool practise_valid(const GameStartRequest& request) {
    const auto& p = request.practise;
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    return within(p.stage, 1, 6) && within(p.ship, 1, 4) && p.ship <= request.practise_ship_count &&
           within(p.rank, 0, 255) && within(p.shot, 0, 5) && within(p.bombs, 0, request.practise_bomb_limit) &&
           within(p.lives, 1, 10);
}

// The save file the game keeps for this kind of start, in the data folder.
const char* save_file(Game edition, bool imra, bool ostrevan) {
    // Tested first, so an Ostrevan start uses this one file whatever the edition and the imra flag
    // say.
    if (ostrevan) return "ostrevan.eep";
    if (edition == Game::arcade) return imra ? "stv-imra.eep" : "stv.eep";
    return imra ? "saturn-imra.bup" : "backup.bin";
}

// Clears what describes a run, so that a refused start does not look like one that records or
// practises. toast_file is left as it is, and launch() takes it over even from a refusal.
GameStartResult refused(GameStartResult result, std::string english, std::string japanese = {}) {
    result.error = std::move(english);
    result.error_japanese = std::move(japanese);
    result.replay.clear();
    result.records = false;
    result.practise_text.clear();
    return result;
}

}  // namespace

// The arcade program is looked for beside the Saturn one, with the same extension: "games/x.exe"
// gives "games/VoscaKelpaSTV.exe", and a program without an extension gives the bare name.
std::filesystem::path game_program(const std::filesystem::path& saturn_program, Game edition) {
    if (edition != Game::arcade) return saturn_program;
    auto name = std::filesystem::path("VoscaKelpaSTV");
    name += saturn_program.extension();
    return saturn_program.parent_path() / name;
}

// `attach` tells the caller to hand the copy to the game, `start` whether the game may start at
// all. A failed toast or pilot name does not stop the start; a failed resolution change does.
// `copy` may be null.
EnvironmentStep prepare_game_environment(SDL_Environment* copy, const GameEnvironment& values) {
    bool toast_set = false;
    bool pilot_set = false;
    if (copy != nullptr) {
        toast_set = SDL_SetEnvironmentVariable(copy, "VOSCA_SCORE_TOAST", values.toast_name.c_str(), true);
        pilot_set = SDL_SetEnvironmentVariable(copy, "VOSCA_PILOT_NAME", values.pilot_name.c_str(), true);
        SDL_SetEnvironmentVariable(copy, "VOSCA_GAME_VERSION", vosca_version, true);
    }

    const auto& size = values.output_resolution;
    // A size of 0 by 0 asks for nothing, and window mode 0 ignores the size. Otherwise two
    // positive numbers are written as "1280x720", and a pair with a zero or negative number, such
    // as 1280 by 0, becomes "Native".
    const bool required = values.window_mode != 0 && !(size.width == 0 && size.height == 0);
    bool change = false;  // the variable had to be set or removed
    bool changed = true;
    if (required) {
        change = true;
        const std::string text = size.width > 0 && size.height > 0
                                     ? std::to_string(size.width) + "x" + std::to_string(size.height)
                                     : std::string("Native");
        // Without a copy a required resolution cannot be passed on, so `changed` turns false and
        // the start is refused.
        changed = copy != nullptr && SDL_SetEnvironmentVariable(copy, resolution_variable, text.c_str(), true);
    } else if (copy != nullptr && SDL_GetEnvironmentVariable(copy, resolution_variable) != nullptr) {
        // The copy begins with the launcher's own variables, so a resolution inherited from there
        // has to be taken out when this start asks for none.
        change = true;
        changed = SDL_UnsetEnvironmentVariable(copy, resolution_variable);
    }

    EnvironmentStep step;
    step.attach = copy != nullptr && (toast_set || pilot_set || change);
    // With nothing to change, a null copy still allows the start: `change` is false, and the game
    // runs without the extra variables.
    step.start = !change || changed;
    return step;
}

// Collects the arguments first and starts the process last. Each early return goes through
// refused(), and `made` then removes the folders this call created if they are still empty.
GameStartResult start_game(const GameStartRequest& request) {
    GameStartResult result;
    MadeFolders made;
    const auto& data = request.data_folder;

    const auto program = game_program(request.saturn_program, request.edition);
    std::error_code error;
    if (!std::filesystem::is_regular_file(program, error))
        return refused(std::move(result), program_missing, program_missing_ja);

    // The game runs with the data folder as its working directory, so a relative program path
    // could be looked up from the wrong place.
    auto absolute = std::filesystem::absolute(program, error);
    if (error) absolute = program;
    std::vector<std::string> args = {utf8(absolute.lexically_normal())};
    const std::string working_directory = utf8(data);

    const bool arcade = request.edition == Game::arcade;
    if (arcade) {
        // This path and the other relative ones below are resolved by the game against its working
        // directory, the data folder.
        args.insert(args.end(), {"--cartridge", "stv/cartridge.bin"});
    } else {
        args.insert(args.end(), {"--cue", request.imra ? "saturn-imra/game.cue" : "disc/game.cue"});
    }
    args.insert(args.end(), {"--ship-library", "ps1-imra", "--settings", "settings.ini", "--save",
                             save_file(request.edition, request.imra, request.ostrevan)});

    bool use_queue = false;
    result.records = request.record;
    if (!request.replay.empty()) {
        // A replay named by the caller takes precedence: it is recorded to or played back, and
        // neither the score queue nor a new library recording is used.
        args.insert(args.end(), {request.record ? "--record-replay" : "--play-replay", utf8(request.replay)});
        result.replay = request.replay;
    } else if (!request.practise_page && request.record_run) {
        if (request.sharing_scores && !request.score_queue.empty()) {
            use_queue = true;
        } else {
            // The library folder too, when this start is the one that makes it.
            const auto library = data / "replays";
            // Noted before new_replay() runs, so the folder is also removed if that call makes it
            // and then throws. Being added first, it is removed last, after the recording's own
            // folder.
            if (!std::filesystem::exists(library, error) && !error) made.add(library);
            std::filesystem::path recording;
            try {
                recording = new_replay(data, arcade, request.imra, request.ostrevan);
            } catch (const std::exception& failure) {
                return refused(std::move(result), failure.what());
            }
            if (!recording.empty()) {
                made.add(recording.parent_path());
                args.insert(args.end(), {"--record-replay", utf8(recording)});
            }
            result.replay = recording;
            result.records = true;
        }
    }

    // A replay started from the practise page skips this, so the practise setup is neither checked
    // nor passed on.
    if (request.practise_page && request.replay.empty()) {
        if (!practise_valid(request)) return refused(std::move(result), practise_refused, practise_refused_ja);
        result.practise_text = practise::encode(request.practise);
        args.insert(args.end(), {"--practise", result.practise_text});
    }

    if (use_queue) {
        if (!create_folders(request.score_queue, made)) return refused(std::move(result), queue_refused);
        args.insert(args.end(), {"--ranked-replays", utf8(request.score_queue)});
    }

    if (request.ostrevan) args.emplace_back("--ostrevan");
    if (!arcade && request.imra) {
        // The whole first line is passed as one argument after "--cheat". An empty result refuses
        // the start here, before the log is opened.
        const std::string cheat = first_line(data / "saturn-imra" / "tables.txt");
        if (cheat.empty()) return refused(std::move(result), ship_files_refused);
        args.insert(args.end(), {"--imra", "--cheat", cheat});
    }
    // Left out in one arcade case, the playback of a replay. A normal start and a recording both
    // get it.
    if (arcade && !(!request.replay.empty() && !request.record)) args.emplace_back("--unified-arcade");
    if (arcade && request.imra) args.emplace_back("--imra");

    // These pointers point into the strings of `args`, which must not change from here until the
    // process has started. The null pointer marks the end of the list.
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);

    GameProcess::Options options;
    options.args = argv.data();
    options.working_directory = working_directory;
    // A log that cannot be opened only means the game's errors are not kept.
    const SdlHandle<SDL_IOStream, SDL_CloseIO> log(SDL_IOFromFile(utf8(data / "last-game.log").c_str(), "wb"));
    options.standard_error = log.get();

    // The counter gives each start its own file name. The game receives the bare name through its
    // environment, the launcher keeps the full path.
    const std::string toast_name = "score-toast-" + std::to_string(SDL_GetPerformanceCounter()) + ".txt";
    result.toast_file = data / toast_name;

    const SdlHandle<SDL_Environment, SDL_DestroyEnvironment> copy(SDL_CreateEnvironment(true));
    // Without a linked pilot the name is set to an empty text, not left out, so a VOSCA_PILOT_NAME
    // in the launcher's own environment does not reach the game.
    const EnvironmentStep environment = prepare_game_environment(
        copy.get(), {toast_name, request.pilot_linked ? request.leaderboard_name : std::string(), request.window_mode,
                     request.output_resolution});
    if (environment.attach) options.environment = copy.get();

    if (environment.start) result.process = GameProcess::start(options);
    if (!result.process) {
        return environment.start ? refused(std::move(result), start_failed, start_failed_ja)
                                 : refused(std::move(result), resolution_refused);
    }
    // Reached with a started process only; from here on the new folders belong to the game.
    made.keep = true;
    return result;
}

// Just the exact words "true" and "false" decide. A missing or different value, even "True", falls
// back to whether a pilot is linked or a leaderboard name is set.
bool Wizard::record_run() const {
    const std::string word = settings_ini.get("replays", "record_run", "");
    if (word == "true") return true;
    if (word == "false") return false;
    return pilot_linked() || !settings_ini.leaderboard_name().empty();
}

void Wizard::launch(Game edition, bool imra, const std::filesystem::path& replay, bool record, bool ostrevan) {
    if (game_process) return;
    cancel_saturn_badge_check();
    refresh_games();

    const bool installed = edition == Game::arcade ? arcade_installed : saturn_installed;
    if (!installed) {
        show_page(Page::files);
        error_text = japanese ? "ゲームデータがありません。もう一度取り込んでください。"
                              : "Game files missing. Run setup again.";
        return;
    }
    if (imra) {
        if (!imra_installed) {
            error_text = "Install Imra on the Files tab.";
            return;
        }
        if (edition != Game::arcade) {
            // handle_event() sets this flag on a quit request, so an old request is cleared before
            // the preparation is given the same progress object.
            import_progress.cancel.store(false);
            try {
                imra::prepare_saturn(paths.data_folder, import_progress);
            } catch (const std::exception& failure) {
                error_text = failure.what();
                return;
            }
        }
    }

    GameStartRequest request;
    request.data_folder = paths.data_folder;
    request.saturn_program = paths.game_executable;
    request.edition = edition;
    request.imra = imra;
    request.replay = replay;
    request.record = record;
    request.ostrevan = ostrevan;
    // The page open at this moment decides whether this is a practise start, so launch() must be
    // called before the page changes.
    request.practise_page = page == Page::practise;
    request.practise = practise_setup;
    request.practise_ship_count = practise_ship_count();
    request.practise_bomb_limit = practise_bomb_limit();
    request.record_run = record_run();
    request.sharing_scores = sharing_scores();
    request.score_queue = settings_ini.score_queue();
    request.pilot_linked = pilot_linked();
    request.leaderboard_name = settings_ini.leaderboard_name();
    request.window_mode = window_mode;
    request.output_resolution = output_resolution;

    GameStartResult started = start_game(request);
    if (!started.toast_file.empty()) toast_file = started.toast_file;
    if (!started.process) {
        error_text = japanese && !started.error_japanese.empty() ? started.error_japanese : started.error;
        return;
    }

    allow_foreground(started.process->id());

    // Remember what was started, unless the game has already failed: a game
    // that cannot run should not become the edition the launcher offers.
    int code = 0;
    // A game that is still running, or has already ended with code 0, does not count as failed.
    const bool failed = started.process->ended(code) && code != 0;
    // Replays and Ostrevan starts leave the remembered edition alone.
    if (replay.empty() && !ostrevan && !failed) {
        try {
            Preferences launcher_ini(paths.data_folder / "launcher.ini");
            const char* word = edition == Game::arcade ? "arcade" : "saturn";
            // A practise start saves its setup each time; other starts write the file only when
            // the edition differs from the remembered one.
            if (!started.practise_text.empty()) {
                launcher_ini.set("practise", "setup", started.practise_text);
                launcher_ini.set("practise", "setup_version", "2");
                launcher_ini.set("interface", "last_play_edition", word);
                launcher_ini.save();
            } else if (remembered_play_edition(launcher_ini) != edition) {
                launcher_ini.set("interface", "last_play_edition", word);
                launcher_ini.save();
            }
            remembered_edition = edition;
        } catch (const std::exception&) {
            // Not remembering the edition is no reason to stop a running game.
        }
    }

    // Moved last, because the calls above still use started.process. Once set, it makes the check
    // at the top of launch() turn away a second start.
    game_process = std::move(started.process);
    running_replay = started.replay;
    running_records = started.records;
    SDL_HideWindow(window);
}

}  // namespace setup
