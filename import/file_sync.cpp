// The commit steps of the real file system, and the flusher that runs beside
// an import.
#include <system_error>
#include <utility>

#include "base/own_thread.h"
#include "import/file_sync.h"

namespace disc {

const Commit& system_commit() {
    static const Commit commit{
        [](const std::filesystem::path& file) { return flush_file(file); },
        [](const std::filesystem::path& folder) { return flush_folder(folder); },
        [](const std::filesystem::path& from, const std::filesystem::path& to) { std::filesystem::rename(from, to); },
    };
    return commit;
}

FlushQueue::FlushQueue(std::function<bool(const std::filesystem::path&)> flush_function)
    : flush(std::move(flush_function)) {
    try {
        worker = setup::run_on_own_thread([this] { work(); });
    } catch (const std::system_error&) {
        // No thread to spare: `add` flushes each file itself, slower but as safe.
    }
}

FlushQueue::~FlushQueue() {
    {
        const std::lock_guard lock(mutex);
        closing = true;
        waiting.clear();
    }
    changed.notify_all();
    if (worker.valid()) worker.wait();
}

void FlushQueue::add(std::filesystem::path file, std::function<void()> flushed) {
    Job job{std::move(file), std::move(flushed)};
    if (!worker.valid()) {
        {
            const std::lock_guard lock(mutex);
            if (broken) return;
        }
        run(job);
        return;
    }
    {
        const std::lock_guard lock(mutex);
        if (broken) return;
        waiting.push_back(std::move(job));
    }
    changed.notify_all();
}

bool FlushQueue::failed() {
    const std::lock_guard lock(mutex);
    if (error) std::rethrow_exception(error);
    return broken;
}

bool FlushQueue::finish() {
    std::unique_lock lock(mutex);
    // A failure empties the queue, so this also returns soon after one.
    changed.wait(lock, [&] { return waiting.empty() && !busy; });
    if (error) std::rethrow_exception(error);
    return !broken;
}

// Flushes one file on the calling thread and records how that went.
void FlushQueue::run(Job& job) {
    bool flushed = false;
    std::exception_ptr thrown;
    try {
        flushed = flush(job.file);
        if (flushed && job.flushed) job.flushed();
    } catch (...) {
        thrown = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    if (!flushed || thrown) {
        broken = true;
        waiting.clear();
        if (thrown && !error) error = thrown;
    }
}

void FlushQueue::work() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return closing || !waiting.empty(); });
        if (waiting.empty()) return;  // closing, and nothing is left
        Job job = std::move(waiting.front());
        waiting.pop_front();
        busy = true;
        lock.unlock();
        run(job);
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}

}  // namespace disc
