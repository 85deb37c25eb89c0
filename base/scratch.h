#pragma once
// Scratch files and folders in the data folder, and the removal of those a
// killed launcher left behind.
//
// Every piece of scratch is locked by its owner for its whole life, so a
// clean-up in another launcher process can tell a live one from a leftover:
//   - a staging folder (the names under remove_abandoned_scratch) is locked
//     through its ".lock" file. The owner creates the folder under a
//     fresh name, then claims it; a claim that fails means a clean-up took
//     the folder first, and the owner makes another under a new name. A
//     clean-up removes only a folder whose ".lock" it can lock itself, so no
//     moment exists in which a live folder can be removed.
//   - a safe write's temporary file ("<name>.<number>.new") is locked by its
//     owner right after its exclusive creation; an owner that finds its file
//     taken away meanwhile makes another under a new name.
// POSIX uses flock() on an open descriptor; Windows opens the lock file with
// no sharing, which no other process can open while the owner holds it.
//
// Threads: the objects have no shared state; any thread may make and use its
// own. The locks are held per process and open file, not per thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace setup {

// A held lock on a piece of scratch; released when destroyed. Empty when the
// claim failed.
class ScratchLock {
public:
    ScratchLock() = default;
    ScratchLock(ScratchLock&& other) noexcept;
    ScratchLock& operator=(ScratchLock&& other) noexcept;
    ScratchLock(const ScratchLock&) = delete;
    ScratchLock& operator=(const ScratchLock&) = delete;
    ~ScratchLock();

    explicit operator bool() const { return handle_ != invalid; }
    // Lets go of the lock now (the destructor then does nothing).
    void release();

    // The operating system's handle: a file descriptor on POSIX, a HANDLE on
    // Windows. For the platform files of this folder only.
    static constexpr std::intptr_t invalid = -1;
    explicit ScratchLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t native() const { return handle_; }

private:
    std::intptr_t handle_ = invalid;
};

// Claims a folder the caller has just created. Empty when a clean-up holds
// or has removed it: the caller must then give the name up and make a new
// folder under another name. Never throws.
ScratchLock claim_scratch_folder(const std::filesystem::path& folder);

// What an owner adds to a staging folder's naming; both may stay empty.
struct ScratchNaming {
    // Called with a name that exists already, before next_name() is asked
    // again; it may throw instead, for an owner that gives such a name no
    // second try. A name a clean-up took is never passed here: that one
    // always gives way to the next.
    std::function<void(const std::filesystem::path&)> exists{};
    // Called right after each folder is created, before the claim: for
    // tests, the moment in which another launcher's clean-up can take it.
    // Must not throw.
    std::function<void(const std::filesystem::path&)> created{};
};

// A staging folder held for the owner's life and removed with everything in
// it when the owner lets go of it (destroyed, or remove()).
class ScratchFolder {
public:
    // Creates `parent / next_name()` (UTF-8) and claims it, calling next_name() again
    // for each name that exists already or was taken by a clean-up; an
    // exception from next_name() (no names left) or from naming.exists
    // leaves as it is. Any other failure to create leaves as
    // std::filesystem::filesystem_error.
    ScratchFolder(const std::filesystem::path& parent, const std::function<std::string()>& next_name,
                  const ScratchNaming& naming = {});
    ScratchFolder(ScratchFolder&&) noexcept = default;
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::filesystem::path& path() const { return folder_; }
    // Removes the folder now, ignoring failures (a later start's clean-up
    // takes what stays).
    void remove() noexcept;
    // Writes `mark` into the folder's ".lock" file through the held claim,
    // so that a later look at a leftover can tell this owner's lock file
    // from a file of that name someone else made. For folders outside the
    // data folder, which only the owner's next run looks at. False when the
    // write fails.
    bool mark_lock(const std::string& mark) noexcept;
    // Lets go of the folder without removing it. Put a ".keep" file in it
    // first when the player is told to look inside, or when another program
    // goes on using it (the upgrade script): the clean-up of leftovers passes
    // over such a folder for ever.
    void keep() noexcept;

private:
    std::filesystem::path folder_;
    ScratchLock lock_;
};

// A temporary file "<target>.<number>.new" beside `target`, created
// exclusively (owner-only on POSIX) and locked for the object's life. Ends
// up renamed over the target by commit() or removed when destroyed.
class ScratchFile {
public:
    // Throws std::runtime_error(error_sentence) when no file can be created.
    ScratchFile(const std::filesystem::path& target, const char* error_sentence);
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    const std::filesystem::path& path() const { return path_; }
    // Writes all of `text` and flushes it to the disk; false on any failure.
    bool write_and_flush(const std::string& text);
    // Renames the file over `target` in one step; false when that fails (the
    // file is then still there and removed by the destructor).
    bool commit(const std::filesystem::path& target);

private:
    std::filesystem::path path_;
    ScratchLock lock_;
    bool committed_ = false;
};

// Removes what dead launchers left in `data_folder`, each piece only when no
// live process holds it and (folders) it holds no ".keep" file:
//   - in the data folder itself, the staging folders "import-<number>",
//     "arcade-import-<number>", ".settings-reset-<number>",
//     "ps1-import-<number>", "replay-import-<number>" and
//     "launcher-update-<number>" (decimal digits), and the safe write's
//     "<name>.<number>.new" files;
//   - in "saturn-imra", the extra-ship staging folders "<number>";
//   - in "ps1-imra", the file ".lock": the PS1 import's staging folder
//     becomes that folder whole, its lock file with it, and an import killed
//     before it removed the file leaves it (the ship files stay);
//   - in each folder of the replay library ("replays/<name>" and
//     "replays/online/<id>"), the replay writer's "<name>.tmp-<number>";
//   - in each device folder "pilot-devices/<name>", the grant's safe-write
//     temporary files "authorization.<number>.new";
//   - in each score queue "pending-scores/<number>", an entry folder
//     "<name>-exit-shown" that is empty (an upload killed after deleting
//     its run, before its folder). Held by no lock: only an empty folder is
//     removed, and a non-empty one always stays.
// Each place below the data folder ("saturn-imra", "ps1-imra", "replays",
// "replays/online", "pilot-devices", "pending-scores", and each folder found
// in them) is entered only when it is a real folder, never through a link,
// and a link named like scratch stays: a link leads to a folder of the
// player's (a library kept on another disk, say), where nothing is the
// start-up's to remove. The launcher's own work goes on through such a link;
// what a killed launcher left behind one stays, but for a replay's staging
// folders, which the next write to that replay removes (online/replay_file.h).
// The device clean-up (online/pilot_device.h) keeps the same rule.
// A replay exported outside the data folder stages beside its target, where
// no start looks: its owner removes that folder, and the next write to the
// same target removes one a killed writer left, known by the mark the writer
// put in its lock file (online/replay_file.h).
// Recover an interrupted settings reset before (it reads its folder).
// Failures are ignored: what cannot be removed now stays for the next start.
void remove_abandoned_scratch(const std::filesystem::path& data_folder);

// Removes `folder` and everything in it when no live process holds it and
// `abandoned()`, asked while the folder is held, says it is abandoned. When
// the folder stays, its ".lock" file goes with the claim: one a killed owner
// left would otherwise stay for good. For folders whose owners claim them
// (claim_scratch_folder) until another record names them, and for staging
// folders that only the next run of their operation looks at. Ignores
// failures.
void remove_folder_if_abandoned(const std::filesystem::path& folder, const std::function<bool()>& abandoned);

// The type of the entry `path` itself, never of what it leads to: a link,
// and on Windows any reparse point (a junction too, which the standard
// library there follows), is `symlink`. Errors give `not_found` or
// `unknown`. The clean-ups enter and remove only what this calls a real
// folder or file, so a place the player linked elsewhere is never theirs.
std::filesystem::file_type scratch_entry_type(const std::filesystem::path& path);

// The scratch names the clean-up looks at, as a rule of its own for tests.
// Each place has its own names: a "1234" folder is scratch only in
// "saturn-imra", a ".tmp-1" folder only beside a library replay, a ".lock"
// file only in "ps1-imra".
enum class ScratchKind { none, folder, file };
enum class ScratchPlace { data_folder, ship_image, replay_folder, pilot_device, ps1_ship };
ScratchKind scratch_kind(const std::string& file_name, ScratchPlace place = ScratchPlace::data_folder);

}  // namespace setup
