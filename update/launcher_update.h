#pragma once
// The self-update state machine: checks the release manifest at start and
// every five minutes, fetches the notes of an offered release, downloads the
// package on request and hands the installation to the upgrade script.
//
// Contract: lives on the interface thread. poll() runs once per frame, never
// waits and never throws; failures become the failed state with a sentence
// for the player. It drives at most one curl process, watched without
// blocking, and at most one install task on its own thread.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/process.h"
#include "base/scratch.h"
#include "base/version.h"
#include "update/release.h"

namespace setup {

class LauncherUpdate {
public:
    enum State : int {
        idle = 0,
        checking = 1,
        up_to_date = 2,
        available = 3,
        downloading = 4,
        installing = 5,
        failed = 6,
        handing_over = 7,
    };

    // Reads the installed notes and, unless checks are off or the installation
    // is not this release, starts the first check.
    LauncherUpdate(std::filesystem::path data_folder, std::filesystem::path install_folder);
    // Kills a running download, waits for the install task (which it asks to
    // stop) and removes the scratch folder, except once the package has been
    // handed to the upgrade script: the script may still be reading it.
    ~LauncherUpdate();
    LauncherUpdate(const LauncherUpdate&) = delete;
    LauncherUpdate& operator=(const LauncherUpdate&) = delete;

    void check();
    void upgrade();
    void cancel_download();
    void poll(std::uint64_t now);

    std::vector<std::string> notes;
    std::vector<std::string> installed_notes;
    int state = idle;
    std::string message;
    std::optional<ReleasePackage> package;
    float progress = 0.0f;
    std::filesystem::path data_folder;
    std::filesystem::path install_folder;
    std::filesystem::path install_root;
    std::filesystem::path scratch;
    bool notes_download = false;
    std::uint64_t next_check = 0;
    // How long the hand-off waits for the upgrade script to get ready.
    std::uint64_t hand_off_limit_ms = 10ULL * 60 * 1000;

private:
    void fail(const std::string& text);
    void clean();
    void stop_curl();
    void prepare_scratch();
    void download(const std::string& address, const std::filesystem::path& file, std::uint64_t max_bytes,
                  int max_seconds);
    void poll_install();
    void finish_transfer(int exit_code);
    void finish_notes(int exit_code);

    ChildProcess curl;
    // Holds the folder named by `scratch` (base/scratch.h), so that the
    // start-up clean-up of another launcher leaves it while this one lives.
    std::optional<ScratchFolder> held_scratch;
    std::future<void> install;
    // Set by the destructor so that an install task still waiting for the
    // script gives up at once instead of holding the launcher's exit.
    std::shared_ptr<std::atomic<bool>> stop_install = std::make_shared<std::atomic<bool>>(false);
    // Set by the install task once the script runs on the package: from then
    // on the scratch folder is the script's.
    std::shared_ptr<std::atomic<bool>> handed = std::make_shared<std::atomic<bool>>(false);
    // Lets go of the scratch folder without removing it (the script's now).
    void leave_scratch();
};

// Points where tests stop the hand-off, to kill the launcher at that exact
// step. Not for the launcher's own use.
struct HandOffProbe {
    // Right before the interpreter starts; the script's copy is in place.
    std::function<void()> before_start;
    // Right after the interpreter started and the folder was marked as its.
    std::function<void()> marked;
};

// Places a copy of the installation's upgrade script in the scratch folder,
// starts the script's interpreter on it and waits until the script reports
// "ready" (returns) or ends with its reason (throws). Runs on its own thread.
// The wait is bounded: after wait_limit_ms it throws HandOffTimedOut, and it
// throws the same at once when stop is set. Once the interpreter has
// started, `handed` is set and a ".keep" file, put on the disk, marks the
// scratch folder as the script's, so that no launcher's clean-up removes it
// however this one ends; a folder whose script never started stays unmarked,
// and a later start's clean-up removes it. The caller holds the folder
// (base/scratch.h) until the task has ended.
struct HandOffTimedOut : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void install_update(ReleasePackage package, std::filesystem::path scratch, std::filesystem::path install_root,
                    std::shared_ptr<std::atomic<bool>> stop = nullptr, std::uint64_t wait_limit_ms = 10ULL * 60 * 1000,
                    std::shared_ptr<std::atomic<bool>> handed = nullptr, const HandOffProbe& probe = {});

// The upgrade script's reason in its "error.txt" (`file`): the first line
// without a byte-order mark or trailing blanks and CR; empty when unreadable.
std::string first_line_of(const std::filesystem::path& file);

// The platform's half of the hand-off (update/update_tool_*.cpp): the
// interpreter that runs the upgrade script, and this process's id.
std::filesystem::path update_interpreter();
std::uint64_t own_process_id();

}  // namespace setup
