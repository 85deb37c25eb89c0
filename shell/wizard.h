#pragma once
// The launcher's one state object.
//
// Contract: built once by the entry point from the main window and the
// launcher's folders, touched only by the interface thread, destroyed before
// the toolkit and SDL shut down. Every page and poll is a member function,
// defined in its subsystem's folder (one file per page or concern);
// shell/wizard.cpp holds construction, destruction and the frame dispatch.
// Background tasks never see the wizard: they get values, the data folder and
// a progress record, and return result records through their futures.
#include <SDL3/SDL.h>
#include <imgui.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/display_modes.h"
#include "base/game_process.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/sdl_handle.h"
#include "base/types.h"
#include "import/arcade.h"
#include "import/file_chooser.h"
#include "import/file_sync.h"
#include "import/import_result.h"
#include "import/progress.h"
#include "import/saturn_disc.h"
#include "launch/control_bindings.h"
#include "launch/practise.h"
#include "launch/quick_setup.h"
#include "online/board_format.h"
#include "online/pilot_device.h"
#include "online/replay_library.h"
#include "online/replay_transfer.h"
#include "online/score_notice.h"
#include "shell/frame_loop.h"
#include "update/launcher_update.h"

struct ImFont;
struct SDL_Texture;

namespace setup {

namespace frame {
struct Terms;
}

// Size and modification time (file-clock nanoseconds) of each installed file
// a badge was verified for.
using FileStamp = std::vector<disc::FileStamp>;

class Wizard {
public:
    // Result of the game-data import task (import/import_result.h).
    using ImportResult = setup::ImportResult;
    // Result of the background Saturn disc verification.
    struct SaturnBadgeResult {
        FileStamp stamp;  // the files the check was started for
        bool verified = false;
    };
    // One entry listed by the in-launcher file chooser (import/file_chooser.h).
    using FileChoice = chooser::FileChoice;

    Wizard(SDL_Window* window, Paths paths);
    ~Wizard();
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    // --- Frame loop entry points (shell/) ---
    // One pass: pending events to the wizard and the toolkit, the polls, one
    // frame drawn and presented. Never waits; the caller paces the passes
    // (shell/wizard_run.cpp).
    FrameLoop::Pass run_pass(FrameLoop& loop, SDL_Texture* logo);
    void handle_event(const SDL_Event& event);
    void draw(SDL_Texture* logo);
    void show_launcher();

    // --- Page navigation and page choices (shell/navigation.cpp) ---
    void show_page(Page page);
    bool save_options();
    // save_options for a quit or close request. A request refused because the
    // choices could not be saved shows why; the next one, with no successful
    // save in between, is accepted all the same, dropping only those choices,
    // so the player can always close the launcher.
    bool save_options_to_quit();
    void load_choices();
    void refresh_next_extend_choice();
    void sync_play_edition();

    // --- Drawing kit (shell/drawing_kit.cpp) ---
    // An ImGui button in the current look; a primary one is coloured (amber
    // text on blue in the menu look, a warm fill in the set-up look). `size`
    // 0 is automatic. True when pressed.
    bool button(const char* label, bool primary = false, const ImVec2& size = ImVec2(0, 0));

    // --- Installed editions and game art (shell/installed_editions.cpp) ---
    void refresh_games();
    int practise_ship_count() const;
    int practise_bomb_limit() const;

    // --- Play and Practise pages and immediate setting saves (launch/) ---
    void ready_page();
    void practise_page();
    // Writes one "settings.ini" setting at once on a copy of the live store;
    // the copy replaces the store only when the file was saved, else
    // error_text gets the store's sentence and the store stays as it was.
    void save_preference(const char* section, const char* key, const char* value);

    // --- Gamepads (launch/events.cpp) ---
    void open_controller(SDL_JoystickID id);
    void use_controller(SDL_JoystickID id);
    // The last step of handle_event: keys, buttons, triggers and stick
    // directions for a capture, only on the Controls page with input focus.
    void capture_input(const SDL_Event& event);

    // --- Control bindings, capture and Quick Setup (launch/control_names.cpp, launch/control_capture.cpp) ---
    using ControlRow = vosca_controls::Row;
    // "gamepad " and the pad's GUID: the only gamepad section the launcher writes.
    std::string pad_section(SDL_JoystickID pad) const;
    // The pad's list for a control: its own section, else "gamepad", else the table.
    std::string gamepad_binding(SDL_JoystickID pad, int control) const;
    static int pad_input(const std::string& name);
    std::vector<ControlRow> control_rows() const;
    // Starts a capture of `control` (-1 ends every capture and Quick Setup).
    void select_control(int control, bool gamepad);
    // One input that may complete a capture or a Quick Setup step: a
    // scancode (pad 0), a gamepad button, 26/27 for a trigger, or -1 for a
    // stick direction during Quick Setup. Writes "settings.ini" when bindings change.
    void assign_control(bool gamepad, SDL_JoystickID pad, int input);

    // --- Polls called by the frame loop ---
    void poll_scores();
    bool poll_running_game();  // true while the game runs
    void poll_import();
    bool dialog_open();
    void cancel_saturn_badge_check();

    // --- Game launch and the running game (launch/game_launch.cpp, launch/game_watch.cpp) ---
    void launch(Game edition, bool imra, const std::filesystem::path& replay, bool record, bool ostrevan);
    bool record_run() const;

    // --- Replay library and pilot state the launch reads (online/) ---
    // The library's new recording (online/replay_library.h).
    static std::filesystem::path new_replay(const std::filesystem::path& root, bool arcade, bool imra, bool ostrevan) {
        return setup::new_replay(root, arcade, imra, ostrevan);
    }
    bool pilot_linked() const;
    bool sharing_scores() const;

    // --- Replay library and Replays page (online/replay_actions.cpp, online/replays_page.cpp) ---
    void record_game(Game game, bool ostrevan);
    void watch_replay();  // plays selected_replay, or says on the Files page what it needs
    void share_replay_controls();
    void replay_entries();  // the library combo's open list, drawn in view only
    // Starts a replay-service task in transfer_task (nothing else may run
    // there); clears the share link and the error line and shows `notice`.
    void start_transfer(std::function<ReplayTransfer()> task, const char* notice);

    // --- Pilot page and pilot polls (online/pilot_page.cpp, online/pilot_polls.cpp) ---
    bool save_score_choice(bool share, const std::string& name);
    void share_scores_control(bool tooltip);
    void pilot_status();
    void pilot_name_input();
    void pilot_controls();
    void pilot_rename_controls();
    void begin_native_pilot(const std::string& name);
    void poll_pilot();
    void poll_pilot_rename();

    // --- Online hooks the shell calls ---
    void refresh_replays();

    // --- Leaderboards page (online/leaderboards_page.cpp): display pages of ten rows over batches of 100 ---
    // Shows display page `page`, fetching its batch when it is not the one
    // shown, or when `refresh`. Never called while board_task is set.
    void request_board(std::uint32_t page, bool refresh);
    std::uint32_t board_batch(std::uint32_t page) const;  // the batch (service page) holding a display page
    void score_rows(const std::vector<OnlineRun>& runs, std::size_t first);
    void online_run_controls(const OnlineRun& run);

    // --- Import flow and file dialogs (import/import_flow.cpp, import/file_dialogs.cpp) ---
    // Detects the kind of a chosen or dropped path (UTF-8) and starts its import task.
    void start_import(std::string text, std::optional<Game> kind, arcade::ZipKind zip_kind);
    // Opens the chooser for a purpose; the answer reaches `selection` and the import poll.
    void browse(bool file, FileDialog purpose);
    // The import poll's calls into the replay library (online/replay_actions.cpp).
    void poll_replay_transfer();
    void import_replay(const std::filesystem::path& path);
    void export_replay(const std::filesystem::path& destination);
    // Runs a task on a thread of its own (never deferred); throws std::system_error
    // when the system cannot start the thread.
    static std::future<ImportResult> start_on_own_thread(std::function<ImportResult()> task);
    // How start_import starts its task: a seam, so tests can refuse the thread.
    std::future<ImportResult> (*import_thread_start)(std::function<ImportResult()>) = &start_on_own_thread;

    // --- In-launcher file chooser: opening, listing and the replay copy (import/file_chooser.cpp) ---
    void open_picker(FileDialog purpose);
    void list_folder(const std::filesystem::path& folder);
    void save_replay_copy();

    // --- Files page and badges (import/files_page.cpp, import/files_badges.cpp) ---
    // The running import's label, bar and Cancel button; drawn by files_page only.
    void transfer_progress();
    // Called by files_page once per frame with SDL_GetTicks(): stamps the
    // installed files every 250 ms (at once when next_badge_refresh is 0),
    // verifies changed arcade images on this thread, collects the Saturn
    // check and starts one when the disc's stamp has none yet.
    void refresh_file_badges(std::uint64_t now);
    // Runs a Saturn check on a thread of its own (never deferred); throws
    // std::system_error when the system cannot start the thread.
    static std::future<SaturnBadgeResult> start_check_on_own_thread(std::function<SaturnBadgeResult()> task);
    // How refresh_file_badges starts the Saturn check: a seam, so tests can
    // hold a check at a chosen point or refuse the thread.
    std::function<std::future<SaturnBadgeResult>(std::function<SaturnBadgeResult()>)> saturn_check_start =
        &start_check_on_own_thread;

    // --- Settings pages (launch/*_page.cpp): the test tone, and the clock and audio opener tests replace ---
    void test_audio();  // plays the tone at the unsaved master volume; the outcome goes to info_text
    std::uint64_t (*ticks)() = &SDL_GetTicks;  // times the Graphics page's fullscreen size list
    SDL_AudioStream* (*open_audio_stream)(SDL_AudioDeviceID, const SDL_AudioSpec*, SDL_AudioStreamCallback,
                                          void*) = &SDL_OpenAudioDeviceStream;

    // --- Self-update screens: the start-up screen, the notes opener and the inline status ---
    int draw_startup_update();
    void open_update_notes();
    // The inline update status below the header (update/update_screens.cpp).
    void update_controls(bool busy);

    // --- Window frame (shell/window_frame*.cpp) ---
    // The header (banner or menu title, quick-play row, language row and
    // What's new), leaving the cursor below it. True when the play button was
    // pressed.
    bool draw_header(SDL_Texture* logo, const frame::Terms& terms);
    // The hint below the page: how to move, choose and go back with the keys
    // or the open gamepad; `busy` leaves out the shoulder buttons.
    std::string navigation_hint(bool busy) const;

    // --- Pages the frame dispatches to ---
    void files_page();          // import/files_page.cpp
    void controls_page();       // launch/controls_page.cpp
    void graphics_page();       // launch/graphics_page.cpp
    void sound_page();          // launch/sound_page.cpp
    void game_settings_page();  // launch/game_settings_page.cpp
    void hud_page();            // launch/hud_page.cpp
    void replays_page();        // online/replays_page.cpp
    void leaderboards_page();   // online/leaderboards_page.cpp
    void score_setup();         // online/pilot_page.cpp: the Pilot page's pilot section
    // The in-launcher file chooser, drawn in place of the page while open (import/file_chooser.cpp).
    void controller_files();
    void close_picker();
    // The name of a stored gamepad input as the player knows it, for the
    // pad's own face-button labels when `pad` is given (launch/control_names.cpp).
    static std::string friendly_pad(SDL_Gamepad* pad, const std::string& stored);

    // ---------------------------------------------------------------------
    // State, in the order the constructor builds it.
    bool japanese = false;
    SDL_Window* window = nullptr;
    ImFont* heading_font = nullptr;
    Paths paths;
    LauncherUpdate update;
    Preferences settings_ini;
    Preferences pilot_ini;
    Selection selection;
    disc::Progress import_progress;
    std::future<ImportResult> import_task;
    Page page = Page::files;
    Page return_page = Page::replays;
    bool controller_mode = false;
    bool ui_busy = false;

    // In-launcher file chooser.
    bool picker_open = false;
    std::filesystem::path picker_folder;
    std::vector<FileChoice> picker_entries;
    std::string picker_error;
    bool picker_scroll_top = false;  // a new listing shows from its top
    FileDialog dialog_kind = FileDialog::game_folder;

    // Replays and the running game's recording.
    std::vector<std::filesystem::path> replays;  // the library, newest first
    std::string share_link;                      // the last share link; shown with "Copy link again"
    std::filesystem::path selected_replay;
    std::filesystem::path running_replay;
    bool running_records = false;
    std::future<ReplayTransfer> transfer_task;
    // Leaderboards page: the running fetch, the batch shown, its bookkeeping and the filters.
    std::future<ReplayBoard> board_task;
    std::optional<ReplayBoard> board;
    std::uint32_t board_page = 1;
    std::vector<std::uint32_t> batch_starts{1};
    int board_edition = 0;
    int board_settings = 0;
    int board_difficulty = 5;
    std::array<int, 3> board_scoring{};
    std::string board_error;
    bool include_score = false;
    std::string pilot_message;
    std::future<ReplayTransfer> upload_task;
    score_notice::Notice current_notice;
    std::uint64_t notice_until = 0;
    std::filesystem::path toast_file;

    // Pilot identity: its tasks, the Pilot page's fields, and the score-queue state they read and reset (clock:
    // `ticks`).
    std::future<PilotLink> pilot_task;
    bool creating_pilot = false;
    std::uint64_t next_pilot_check = 0;
    bool pilot_unverified = false;
    std::array<char, 64> pilot_name{};
    bool share_new_pilot = false;
    bool share_after_create = false;
    bool pilot_failed = false;
    std::string taken_name;
    std::future<PilotLink> rename_task;
    bool renaming = false;
    std::array<char, 64> new_pilot_name{};
    std::string rename_notice;
    std::string rename_error;
    std::string upload_status;
    std::optional<std::size_t> eligible_runs;
    std::uint64_t next_queue_scan = 0;
    std::uint64_t uploads_paused_until = 0;

    // Score queue, rank notices and queued uploads (online/score_poll.cpp).
    void poll_score_notices();
    std::future<score_notice::Notice> rank_notice_task;
    std::deque<score_notice::Notice> notice_queue;
    // The queue's renames and flushes, as a seam for tests; null: the file system's own.
    const disc::Commit* queue_files = nullptr;

    // The game's own pixel font and icon, taken from the installed data.
    std::optional<std::array<std::uint8_t, 3040>> game_font;
    std::optional<std::array<std::uint8_t, 32>> game_icon_tile;

    std::string pending_watch;
    arcade::Files pending_arcade;

    // Files page badges.
    bool arcade_ready = false;
    bool saturn_verified = false;
    bool imra_ready = false;
    bool saturn_check_started = false;
    std::optional<FileStamp> arcade_stamp;
    std::optional<FileStamp> saturn_stamp;
    disc::KnownDigests saturn_known;  // digests the last Saturn import verified; the check reuses them
    disc::Progress check_progress;
    std::future<SaturnBadgeResult> saturn_check;
    std::uint64_t next_badge_refresh = 0;
    std::deque<std::string> pending_imports;
    Game import_kind = Game::saturn;

    bool saturn_installed = false;
    bool arcade_installed = false;
    bool imra_installed = false;
    bool quit_requested = false;
    // A quit or close request refused by a failed save, in the pass that took
    // it or an earlier one. The window's close button sends a close request
    // and a quit in one pass: they are one request. A successful save clears it.
    enum class QuitRefusal { none, this_pass, earlier };
    QuitRefusal quit_refusal = QuitRefusal::none;
    std::string error_text;
    std::string info_text;

    SdlHandle<SDL_AudioStream, SDL_DestroyAudioStream> test_stream;
    std::unique_ptr<GameProcess> game_process;  // the running game; null when none
    std::map<SDL_JoystickID, SdlHandle<SDL_Gamepad, SDL_CloseGamepad>> pads;
    SDL_JoystickID current_pad = 0;
    int capture_control = -1;
    bool capture_gamepad = false;
    bool focus_request = true;
    std::array<bool, 2> trigger_latches{};

    // Page choices of the Graphics, Sound and HUD pages, written when the page is left.
    int volume = 85;
    std::array<int, 3> channel_volumes{};
    int window_mode = 0;  // 0 windowed, 1 borderless, 2 exclusive full screen
    bool reduce_input_delay = true;
    bool reduce_input_delay_dirty = false;
    vosca_extend::Position next_extend_position = vosca_extend::Position::off;
    vosca_extend::Position fps_position = vosca_extend::Position::off;
    vosca_extend::Position credits_position = vosca_extend::Position::bottom_center;
    vosca_extend::Position p2_prompt_position = vosca_extend::Position::top_right;
    bool next_extend_dirty = false;
    int rank_hud_location = 0;
    int rank_units = 0;
    int picture_scale = 0;
    vosca_output::ModeSize output_resolution{0, 0};
    setup::output_resolution::DisplayModes display_modes;
    std::uint64_t display_modes_until = 0;
    int renderer = 0;
    int vsync = 0;
    int reflex = 0;
    int crt_filter = 0;
    int rank_hud = 3;
    std::array<const char*, 3> vsync_names = {"off", "on", "adaptive"};
    std::array<const char*, 3> reflex_names = {"off", "on", "boost"};
    vosca_controls::QuickSetup quick_setup;
    bool quick_setup_arcade = true;
    practise::Options practise_setup;
    std::optional<Game> files_focus;
    std::optional<Game> play_edition;
    std::optional<Game> remembered_edition;
    bool edition_picked = false;
};

// The edition last played, as "launcher.ini" remembers it.
std::optional<Game> remembered_play_edition(const Preferences& launcher_ini);

}  // namespace setup
