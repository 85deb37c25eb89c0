#pragma once
// A stand-in for the commit steps of import/file_sync.h that does each step
// for real and records it in order, from whichever thread calls it:
// "flush <name>", "flush folder <name>" and "move <name> to <folder>".
// Tests add their own entries ("marker") where the caller acts in between.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "import/file_sync.h"
#include "import/progress.h"

namespace testing_support {

// How the flush of one file goes wrong in a failure test: it fails, it
// throws "no flushing today", or the player cancels while it runs (and it
// succeeds).
enum class FlushTrouble { fails, throws, cancels };

struct CommitNaming {
    // "flush folder <name>: <entry> <entry>", the entries sorted: what a
    // flush of the folder makes durable.
    bool folder_entries = false;
    // "move <name> to <new name>" for a rename in place, not the folder.
    bool move_to_name = false;
};

class RecordingCommit {
public:
    explicit RecordingCommit(CommitNaming naming = {});
    RecordingCommit(const RecordingCommit&) = delete;
    RecordingCommit& operator=(const RecordingCommit&) = delete;

    // Runs before each file flush is recorded and done: to hold the flusher
    // or to cancel meanwhile.
    std::function<void(const std::filesystem::path& file)> before_flush;
    // The name of a file whose flush is recorded but fails.
    std::string failing;

    // The steps to hand to the code under test.
    const disc::Commit& commit() const { return steps; }
    operator const disc::Commit&() const { return steps; }

    // Makes the flush of the file named `file` go wrong the way `how` says;
    // a cancel is set on `progress`.
    void trouble_at(const std::string& file, FlushTrouble how, disc::Progress& progress);

    void record(std::string call);
    std::vector<std::string> calls() const;
    void clear();

private:
    CommitNaming naming;
    mutable std::mutex mutex;
    std::vector<std::string> recorded;
    disc::Commit steps;
};

// Waits up to 20 s for `ready`; false when it never came.
bool eventually(const std::function<bool()>& ready);

}  // namespace testing_support
