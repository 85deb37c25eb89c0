/*
 * Wraps the system's commit steps in lambdas that note each call and then carry it out. The
 * lambdas hold a pointer to the recorder, so it must stay in place while the steps are in use. The
 * mutex guards the list of calls alone: before_flush and failing are read without it and have to
 * be set before another thread flushes.
 */
#include "support/recording_commit.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace testing_support {

namespace fs = std::filesystem;

RecordingCommit::RecordingCommit(CommitNaming naming_in) : naming(naming_in) {
    const disc::Commit& real = disc::system_commit();
    steps.flush_file = [this, &real](const fs::path& file) {
        // The hook runs first, so one that throws leaves neither an entry nor a flush behind.
        if (before_flush) before_flush(file);
        record("flush " + file.filename().string());
        // For the failing name the && stops before the real flush: the call is on record, yet the
        // step returns false.
        return file.filename() != failing && real.flush_file(file);
    };
    steps.flush_folder = [this, &real](const fs::path& folder) {
        std::string call = "flush folder " + folder.filename().string();
        if (naming.folder_entries) {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
            // A directory iterator promises no order; sorted, a folder x holding b and a gives
            // "flush folder x: a b".
            std::sort(names.begin(), names.end());
            call += ":";
            for (const std::string& name : names) call += " " + name;
        }
        // Recorded before the step is done, so a flush that then fails still appears in the list.
        record(std::move(call));
        return real.flush_folder(folder);
    };
    steps.move = [this, &real](const fs::path& from, const fs::path& to) {
        // Moving d/a.tmp to d/a.ini is recorded as "move a.tmp to d", or as "move a.tmp to a.ini"
        // with move_to_name.
        const fs::path target = naming.move_to_name ? to.filename() : to.parent_path().filename();
        record("move " + from.filename().string() + " to " + target.string());
        real.move(from, to);
    };
}

// A failure only sets the failing name; the other two kinds replace before_flush, dropping any
// hook set earlier. The hook keeps a reference to progress, which must outlive the flushes.
void RecordingCommit::trouble_at(const std::string& file, FlushTrouble how, disc::Progress& progress) {
    if (how == FlushTrouble::fails) {
        failing = file;
        return;
    }
    before_flush = [file, how, &progress](const fs::path& flushed) {
        if (flushed.filename() != file) return;
        if (how == FlushTrouble::throws) throw std::runtime_error("no flushing today");
        progress.cancel.store(true);
    };
}

void RecordingCommit::record(std::string call) {
    const std::lock_guard lock(mutex);
    recorded.push_back(std::move(call));
}

std::vector<std::string> RecordingCommit::calls() const {
    const std::lock_guard lock(mutex);
    return recorded;
}

void RecordingCommit::clear() {
    const std::lock_guard lock(mutex);
    recorded.clear();
}

bool eventually(const std::function<bool()>& ready) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is asked before the clock, so one that already holds returns true without
    // sleeping.
    while (!ready()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
