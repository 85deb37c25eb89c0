#pragma once
// Starting the game program: its command line, working directory,
// environment and standard-error file, from plain values.
//
// The game program reads all of this, so the switches, their order, the
// variable names and the file names are a contract with it. The launcher's
// state object gathers the values (shell/wizard.h, setup::Wizard::launch);
// everything here works on the data folder and the values it is given, and
// runs on the interface thread.
#include <SDL3/SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/display_modes.h"
#include "base/game_process.h"
#include "base/types.h"
#include "launch/practise.h"

namespace setup {

// The values one start is made from, read from the launcher's state at the
// moment of the start.
struct GameStartRequest {
    std::filesystem::path data_folder;
    std::filesystem::path saturn_program;  // the installation's Game/VoscaKelpa(.exe)
    Game edition = Game::saturn;
    bool imra = false;             // with the extra ship
    std::filesystem::path replay;  // a replay to record or play back; empty for none
    bool record = false;           // record `replay` (else play it back)
    bool ostrevan = false;
    bool practise_page = false;  // the start comes from the Practise page
    practise::Options practise;
    int practise_ship_count = 3;
    int practise_bomb_limit = 7;
    bool record_run = false;            // plain starts record a replay
    bool sharing_scores = false;        // plain runs go to the score queue
    std::filesystem::path score_queue;  // the queue folder; empty when none
    bool pilot_linked = false;
    std::string leaderboard_name;
    int window_mode = 0;  // 0 windowed, 1 borderless, 2 exclusive full screen
    vosca_output::ModeSize output_resolution{0, 0};
};

// What a start gave. Exactly one of `process` and `error` is set.
struct GameStartResult {
    std::unique_ptr<GameProcess> process;
    std::string error;                 // the refusal, in English
    std::string error_japanese;        // its Japanese twin; empty when it has none
    std::filesystem::path toast_file;  // the score notice file named for this start; empty when not named
    std::filesystem::path replay;      // what the game records or plays; empty for none
    bool records = false;              // the game records `replay`
    std::string practise_text;         // the practise set-up passed to the game; empty for none
};

// The program of an edition: the Saturn program itself, or "VoscaKelpaSTV"
// with the Saturn program's extension in the same folder.
std::filesystem::path game_program(const std::filesystem::path& saturn_program, Game edition);

// Starts the game: checks the program, decides where the run is recorded
// (a given replay, the score queue or a new library recording), builds the
// command line and environment and starts the program in the data folder
// with its standard error in "last-game.log". A refused start leaves behind
// no folder it made. Never throws.
GameStartResult start_game(const GameStartRequest& request);

// The environment variables of a start, set on a copy of the launcher's
// environment.
struct GameEnvironment {
    std::string toast_name;  // file name of the score notice file, no folder
    std::string pilot_name;  // the board name of a linked pilot, else empty
    int window_mode = 0;
    vosca_output::ModeSize output_resolution{0, 0};
};

struct EnvironmentStep {
    bool start = false;   // the game may be started
    bool attach = false;  // start it with the copy; else with the launcher's environment
};

// Sets the variables on `copy` (null when no copy could be made). The output
// resolution is required in full screen with a chosen size and must be kept
// out of a windowed game's environment; a start that cannot have either is
// not made.
EnvironmentStep prepare_game_environment(SDL_Environment* copy, const GameEnvironment& values);

// The first line of a text file without its line end; empty when unreadable.
// The Imra start passes that of "saturn-imra/tables.txt" after "--cheat".
std::string first_line(const std::filesystem::path& file);

}  // namespace setup
