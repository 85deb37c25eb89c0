#pragma once
// Making imported files durable before they are used: a power cut after an
// import must leave either the old files or the new ones, never a name that
// points at data the disk never received.
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>

namespace disc {

// Waits until the file's bytes are on the storage device (fdatasync, or
// FlushFileBuffers on Windows). False when it cannot be opened or flushed.
bool flush_file(const std::filesystem::path& file);

// Waits until the folder's entries (names created or renamed in it) are on
// the storage device. False when that cannot be done; on Windows the rename
// itself is written through, so there is nothing to flush.
bool flush_folder(const std::filesystem::path& folder);

// The steps by which an import's finished files become the installed ones,
// as a seam: the importers go through these alone, so tests can record their
// order and the benchmark can time the flushes.
struct Commit {
    // Puts a file's bytes on the storage device; false when it cannot.
    std::function<bool(const std::filesystem::path&)> flush_file;
    // Puts a folder's entries on the storage device; false when it cannot.
    std::function<bool(const std::filesystem::path&)> flush_folder;
    // Renames `from` to `to`, replacing `to`; a failure leaves as
    // std::filesystem::filesystem_error.
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> move;
};

// The real file system's steps.
const Commit& system_commit();

// Flushes files one after another on a thread of its own while the caller
// goes on producing the next ones, so that an import's wait for the disk
// overlaps its reading and hashing instead of following it. Files are
// flushed in the order they were added. Once a flush fails the files still
// waiting are dropped: the import is lost anyway.
//
// The owner's thread alone calls the members. Where the system cannot make a
// thread, each file is flushed by `add` itself.
class FlushQueue {
public:
    explicit FlushQueue(std::function<bool(const std::filesystem::path&)> flush);
    // Drops the files still waiting and waits for the one being flushed, so
    // that nothing touches the files (or what `flushed` refers to) after it;
    // this is how a cancelled or failed import stops the flusher.
    ~FlushQueue();
    FlushQueue(const FlushQueue&) = delete;
    FlushQueue& operator=(const FlushQueue&) = delete;

    // Queues `file`; `flushed`, when given, runs on the flusher right after
    // the file's flush succeeded (to take its stamp, say).
    void add(std::filesystem::path file, std::function<void()> flushed = {});

    // True once a flush failed, so the caller may stop early.
    bool failed();

    // Waits until every file added was flushed, or one failed. True when all
    // were flushed.
    bool finish();

    // An exception thrown by the flush function or by a `flushed` call counts
    // as a failure: `failed` and `finish` throw it again.

private:
    struct Job {
        std::filesystem::path file;
        std::function<void()> flushed;
    };
    void run(Job& job);
    void work();

    std::function<bool(const std::filesystem::path&)> flush;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> waiting;
    bool busy = false;     // a file is being flushed now
    bool closing = false;  // the owner is going: take no more files
    bool broken = false;   // a flush failed
    std::exception_ptr error;
    std::future<void> worker;  // declared last: started once the rest exists
};

}  // namespace disc
