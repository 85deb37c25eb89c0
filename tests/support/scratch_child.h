#pragma once
// A stand-in launcher process (tests/base/scratch_child) that takes scratch
// in a data folder, says so through a marker file, and waits to be killed.
// Modes: "hold" (a staging folder and a safe write's temporary file, held),
// "hold-all" (one held piece of every other kind, each in its place), "save"
// (saves settings.ini back to back), "replay" and "ps1" (a library replay
// write and a PlayStation import, back to back), "reset" (a settings reset
// that stops between its two replacements), "curl" (a curl started the
// launcher's way; the marker gives its process id), "ps1-moved" (a
// PlayStation import stopped right after its staging folder became the ship
// folder), "update-unstarted" and "update-marked" (an update hand-off stopped
// right before the upgrade script starts, or once it runs), "pilot", "score"
// and "export" (a pilot creation, a queued run's upload and a replay export,
// each to be killed at one step). The child program
// (tests/base/scratch_child/scratch_child.cpp) describes them in full.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Process;

namespace testing_support {

class ScratchChild {
public:
    ScratchChild(const char* mode, const std::filesystem::path& data, const std::filesystem::path& marker);
    ~ScratchChild();  // kills the child when it still runs
    ScratchChild(const ScratchChild&) = delete;
    ScratchChild& operator=(const ScratchChild&) = delete;

    // The marker's lines once the child wrote it; empty when the child could
    // not start or wrote nothing within 20 s.
    std::vector<std::string> wait_ready() const;
    // Killed with no chance to clean up (SIGKILL, TerminateProcess); true
    // when the kill was delivered.
    bool kill();

private:
    struct Destroy {
        void operator()(SDL_Process* process) const;
    };
    std::filesystem::path marker_;
    std::unique_ptr<SDL_Process, Destroy> process_;
};

// Whether the process of that id still runs (one that ended but was not yet
// reaped by its parent counts as ended).
bool process_running(std::uint64_t pid);

}  // namespace testing_support
