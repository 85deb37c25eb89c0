// The stand-in game program: put where the launcher looks for the game, it
// reports what the launcher gave it and acts as the test asks. Never ships.
//
// Driven by environment variables, which reach it through the launcher's
// environment copy:
//   VOSCA_STANDIN_REPORT   write a report to this path first: one line
//                          "arg <text>" per argument, "cwd <folder>", then
//                          "env NAME=value" or "unset NAME" for each of the
//                          four VOSCA_ variables the launcher passes
//   VOSCA_STANDIN_STDERR   write this text to standard error
//   VOSCA_STANDIN_WAIT_FOR wait (up to a minute) until this path exists
//   VOSCA_STANDIN_NOTICE   "delete": delete the score notice file named by
//                          VOSCA_SCORE_TOAST (in the working directory)
//   VOSCA_STANDIN_HUD      copy this file to the notice file's name + ".hud"
//   VOSCA_STANDIN_RECORD   "1": write a valid replay at the "--record-replay" path
//   VOSCA_STANDIN_RUNS     finished runs to queue in the "--ranked-replays"
//                          folder: entry names separated by "|", each written
//                          as a folder holding a valid "run.vkr", staged
//                          beside the queue and moved in by one rename
//   VOSCA_STANDIN_CAPTURE  then wait (up to a minute) for the score notice
//                          file, copy its bytes to this path and delete it,
//                          as the game does once it has shown the notice
//   VOSCA_STANDIN_EXIT     exit with this code (default 0)
//   VOSCA_STANDIN_WINDOW   "1": show a window of its own and run until the
//                          player closes it, as the game would (make demo)
#include <SDL3/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/utf8_text.h"
#include "online/replay_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char* variable(const char* name) { return std::getenv(name); }

std::string text_of(const char* name) {
    const char* value = variable(name);
    return value != nullptr ? value : "";
}

void write_report(const std::string& path, int argc, char** argv) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < argc; ++i) out << "arg " << argv[i] << '\n';
    std::error_code error;
    out << "cwd " << std::filesystem::current_path(error).string() << '\n';
    for (const char* name :
         {"VOSCA_SCORE_TOAST", "VOSCA_PILOT_NAME", "VOSCA_GAME_VERSION", "VOSCA_OUTPUT_RESOLUTION"}) {
        if (const char* value = variable(name)) {
            out << "env " << name << '=' << value << '\n';
        } else {
            out << "unset " << name << '\n';
        }
    }
}

void wait_for(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code error;
    while (!std::filesystem::exists(path, error) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string argument_after(int argc, char** argv, std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return argv[i + 1];
    }
    return {};
}

bool has_argument(int argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == name) return true;
    }
    return false;
}

// A short valid run of the edition the game was started for: no difficulty
// and no scoring fixes in the file (a version 1 or 2 replay).
vosca_replay::Tape recorded_run(int argc, char** argv) {
    vosca_replay::Tape tape;
    tape.arcade = has_argument(argc, argv, "--cartridge");
    tape.ostrevan = tape.arcade && has_argument(argc, argv, "--ostrevan");
    tape.duration = 1800;
    tape.changes = {{0, 0x0008, 0, false}, {60, 0x0010, 0x0008, false}, {1799, 0, 0, true}};
    return tape;
}

// Each run is written whole outside the queue and renamed in, so the
// launcher never sees an entry without its "run.vkr".
void queue_runs(const std::filesystem::path& queue, const std::string& names, const vosca_replay::Tape& tape) {
    std::size_t start = 0;
    for (int n = 0; start <= names.size(); ++n) {
        const auto end = std::min(names.find('|', start), names.size());
        const std::string name = names.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        std::error_code error;
        const auto staging = queue.parent_path() / (".standin-run-" + std::to_string(n));
        std::filesystem::remove_all(staging, error);
        std::filesystem::create_directories(staging, error);
        try {
            vosca_replay::write(staging / "run.vkr", tape);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "stand-in: %s\n", failure.what());
        }
        std::filesystem::rename(staging, queue / name, error);
        if (error) std::fprintf(stderr, "stand-in: cannot queue %s\n", name.c_str());
    }
}

void capture_notice(const std::string& toast, const std::string& capture) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code error;
    while (!std::filesystem::exists(toast, error) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::filesystem::copy_file(toast, capture, std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::remove(toast, error);
}

// A window standing for the game, open until the player closes it.
void run_window() {
    if (!SDL_Init(SDL_INIT_VIDEO)) return;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (SDL_CreateWindowAndRenderer("Vosca Kelpa (stand-in game)", 640, 360, 0, &window, &renderer)) {
        bool open = true;
        while (open) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) open = false;
            }
            SDL_SetRenderDrawColor(renderer, 0, 32, 96, 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderDrawColor(renderer, 248, 224, 64, 255);
            SDL_RenderDebugText(renderer, 24, 160, "Stand-in game: close this window to go back to the launcher.");
            SDL_RenderPresent(renderer);
            SDL_Delay(30);
        }
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The text goes out byte for byte, as the test gave it: no CR added before each LF.
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::string report = text_of("VOSCA_STANDIN_REPORT");
    if (!report.empty()) write_report(report, argc, argv);

    const std::string errors = text_of("VOSCA_STANDIN_STDERR");
    if (!errors.empty()) {
        std::fwrite(errors.data(), 1, errors.size(), stderr);
        std::fflush(stderr);
    }

    const std::string wait = text_of("VOSCA_STANDIN_WAIT_FOR");
    if (!wait.empty()) wait_for(wait);

    if (text_of("VOSCA_STANDIN_WINDOW") == "1") run_window();

    const std::string toast = text_of("VOSCA_SCORE_TOAST");
    std::error_code error;
    const std::string queue = argument_after(argc, argv, "--ranked-replays");
    if (!queue.empty()) queue_runs(setup::utf8_path(queue), text_of("VOSCA_STANDIN_RUNS"), recorded_run(argc, argv));
    const std::string capture = text_of("VOSCA_STANDIN_CAPTURE");
    if (!toast.empty() && !capture.empty()) capture_notice(toast, capture);
    const std::string hud = text_of("VOSCA_STANDIN_HUD");
    if (!toast.empty() && !hud.empty())
        std::filesystem::copy_file(hud, toast + ".hud", std::filesystem::copy_options::overwrite_existing, error);
    if (!toast.empty() && text_of("VOSCA_STANDIN_NOTICE") == "delete") std::filesystem::remove(toast, error);

    const std::string recording = argument_after(argc, argv, "--record-replay");
    if (text_of("VOSCA_STANDIN_RECORD") == "1" && !recording.empty()) {
        try {
            vosca_replay::write(setup::utf8_path(recording), recorded_run(argc, argv));
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "stand-in: %s\n", failure.what());
        }
    }

    return std::atoi(text_of("VOSCA_STANDIN_EXIT").c_str());
}
