/*
 * Starts the child program with a mode and two paths, waits for its marker file and ends it by
 * force. The process handle carries the state between the methods: it is null after a failed start
 * or a kill, which makes kill() return false and ends the wait for a marker that is not there.
 */
#include "support/scratch_child.h"

#include <SDL3/SDL.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

void ScratchChild::Destroy::operator()(SDL_Process* process) const { SDL_DestroyProcess(process); }

ScratchChild::ScratchChild(const char* mode, const fs::path& data, const fs::path& marker) : marker_(marker) {
    const std::string program = VOSCA_SCRATCH_CHILD;
    // SDL takes UTF-8 arguments, whereas string() would give the system's code page on Windows.
    // The converted texts are named variables because args holds only pointers into them, which
    // must stay valid until the process is created.
    const std::u8string data_text = data.u8string();
    const std::u8string marker_text = marker.u8string();
    const std::string data_arg(data_text.begin(), data_text.end());
    const std::string marker_arg(marker_text.begin(), marker_text.end());
    const char* args[] = {program.c_str(), mode, data_arg.c_str(), marker_arg.c_str(), nullptr};
    process_.reset(SDL_CreateProcess(args, false));
}

ScratchChild::~ScratchChild() {
    // Destroying the SDL handle alone would leave the child running.
    if (process_) kill();
}

std::vector<std::string> ScratchChild::wait_ready() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The marker is looked for before the handle is checked, so one written before a kill can
    // still be read afterwards.
    while (!fs::exists(marker_)) {
        if (!process_ || std::chrono::steady_clock::now() > deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Under Wine the child's rename can hold the marker for a moment after
    // its name appears: a read that fails is tried again until the deadline.
    for (;;) {
        try {
            std::vector<std::string> lines;
            std::istringstream in(read_file(marker_));
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            return lines;
        } catch (const std::runtime_error&) {
            if (std::chrono::steady_clock::now() > deadline) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

bool ScratchChild::kill() {
    if (!process_) return false;
    const bool killed = SDL_KillProcess(process_.get(), true);
    // Blocks until the child has ended, even when the kill was not delivered, and so reaps it
    // before the handle is given up. The reset then makes a second kill() return false.
    SDL_WaitProcess(process_.get(), true, nullptr);
    process_.reset();
    return killed;
}

}  // namespace testing_support
