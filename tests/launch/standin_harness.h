#pragma once
// Driving the stand-in game program (tools/game_standin.cpp) from a test:
// where the build put it, its environment switches, its report, and a
// launcher state object on a temporary data folder that starts it.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/platform.h"
#include "shell/wizard.h"
#include "support/process_environment.h"
#include "support/temp_dir.h"

namespace standin {

// In the system's own separators: Wine hands a program its own path that way.
inline std::filesystem::path saturn_program() {
    auto path = std::filesystem::path(VOSCA_BUILD_DIR) / "install" / "Game" /
                (std::string("VoscaKelpa") + setup::executable_suffix);
    return path.make_preferred();
}

inline std::filesystem::path arcade_program() {
    auto path = std::filesystem::path(VOSCA_BUILD_DIR) / "install" / "Game" /
                (std::string("VoscaKelpaSTV") + setup::executable_suffix);
    return path.make_preferred();
}

// Sets a variable in the launcher's process environment, which the launch
// copies for the game; null removes it.
inline void set(const char* name, const char* value) { testing_support::set_process_variable(name, value); }

inline void set(const char* name, const std::filesystem::path& value) {
    set(name, testing_support::utf8(value).c_str());
}

inline void clear_all() {
    for (const char* name :
         {"VOSCA_STANDIN_REPORT", "VOSCA_STANDIN_STDERR", "VOSCA_STANDIN_WAIT_FOR", "VOSCA_STANDIN_NOTICE",
          "VOSCA_STANDIN_HUD", "VOSCA_STANDIN_RECORD", "VOSCA_STANDIN_EXIT", "VOSCA_STANDIN_RUNS",
          "VOSCA_STANDIN_CAPTURE", "VOSCA_OUTPUT_RESOLUTION", "VOSCA_SCORE_TOAST", "VOSCA_PILOT_NAME"}) {
        set(name, nullptr);
    }
}

// What the stand-in saw: its arguments, working directory and the four
// variables (empty optional: absent).
struct Report {
    std::vector<std::string> args;
    std::string cwd;
    std::map<std::string, std::optional<std::string>> env;
};

inline Report read_report(const std::filesystem::path& file) {
    Report report;
    std::istringstream in(testing_support::read_file(file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("arg ")) {
            report.args.push_back(line.substr(4));
        } else if (line.starts_with("cwd ")) {
            report.cwd = line.substr(4);
        } else if (line.starts_with("env ")) {
            const auto equals = line.find('=');
            report.env[line.substr(4, equals - 4)] = line.substr(equals + 1);
        } else if (line.starts_with("unset ")) {
            report.env[line.substr(6)] = std::nullopt;
        }
    }
    return report;
}

inline bool wait_for_game_end(setup::Wizard& wizard) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wizard.poll_running_game()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Every folder under `root`, so a test can see that nothing was left behind.
inline std::vector<std::filesystem::path> folders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_directory()) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A launcher state object on a fresh data folder whose game is the stand-in,
// with the stand-in's report switched on and every switch cleared after.
class Fixture : public testing::Test {
protected:
    testing_support::TempDir dir;
    std::filesystem::path data = dir / "data folder";
    std::filesystem::path report_file = dir / "report.txt";

    void SetUp() override {
        clear_all();
        std::filesystem::create_directories(data);
        set("VOSCA_STANDIN_REPORT", report_file);
    }
    void TearDown() override { clear_all(); }

    std::unique_ptr<setup::Wizard> make(const std::filesystem::path& program = saturn_program()) {
        setup::Paths paths{data, program, dir / "Inter-Regular.ttf"};
        return std::make_unique<setup::Wizard>(nullptr, paths);
    }
    Report report() const { return read_report(report_file); }
};

}  // namespace standin
