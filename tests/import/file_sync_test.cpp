// The flusher that runs beside an import: order, failures, and its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "import/file_sync.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A flush function whose calls are recorded, and which can be held at one
// file until the test lets it go.
class Disk {
public:
    explicit Disk(std::string held_file = "", std::string failing_file = "")
        : held(std::move(held_file)), failing(std::move(failing_file)) {}

    bool flush(const fs::path& file) {
        std::unique_lock lock(mutex);
        const std::string name = file.filename().string();
        started.push_back(name);
        changed.notify_all();
        if (name == held) {
            // Bounded, so that a fault shows as a failed test and not a hang.
            if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; })) timed_out = true;
        }
        flushed.push_back(name);
        return name != failing;
    }

    void release() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Waits until the flush of `name` has begun; false after 20 s.
    bool wait_started(const std::string& name) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20),
                                [&] { return std::find(started.begin(), started.end(), name) != started.end(); });
    }

    std::vector<std::string> done() {
        const std::lock_guard lock(mutex);
        return flushed;
    }

    bool waited_out() {
        const std::lock_guard lock(mutex);
        return timed_out;
    }

private:
    const std::string held;
    const std::string failing;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> started;
    std::vector<std::string> flushed;
    bool released = false;
    bool timed_out = false;
};

// The caller adds while a flush is in hand, in order, and each file's
// `flushed` step follows its own flush.
TEST(FlushQueue, FlushesBesideTheCallerInTheOrderGiven) {
    Disk disk("a");
    std::vector<std::string> after;  // written by the flusher, read after finish
    disc::FlushQueue queue([&](const fs::path& file) { return disk.flush(file); });
    queue.add("a", [&] { after.push_back("a " + std::to_string(disk.done().size())); });
    ASSERT_TRUE(disk.wait_started("a"));
    // The flush of "a" is held: these return only because it runs elsewhere.
    queue.add("b", [&] { after.push_back("b " + std::to_string(disk.done().size())); });
    queue.add("c");
    EXPECT_FALSE(queue.failed());
    disk.release();
    EXPECT_TRUE(queue.finish());
    EXPECT_FALSE(disk.waited_out());
    EXPECT_EQ(disk.done(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(after, (std::vector<std::string>{"a 1", "b 2"}));

    // The queue serves again after a finish.
    queue.add("d");
    EXPECT_TRUE(queue.finish());
    EXPECT_EQ(disk.done().back(), "d");
}

// A failed flush drops the files waiting behind it, skips its `flushed`
// step, and refuses later files; an exception is handed to the caller.
TEST(FlushQueue, FailureDropsTheRestAndIsReported) {
    {
        Disk disk("a", "b");
        bool b_flushed = false;
        disc::FlushQueue queue([&](const fs::path& file) { return disk.flush(file); });
        queue.add("a");
        ASSERT_TRUE(disk.wait_started("a"));
        queue.add("b", [&] { b_flushed = true; });
        queue.add("c");
        disk.release();
        EXPECT_FALSE(queue.finish());
        EXPECT_TRUE(queue.failed());
        queue.add("d");
        EXPECT_FALSE(queue.finish());
        EXPECT_EQ(disk.done(), (std::vector<std::string>{"a", "b"}));
        EXPECT_FALSE(b_flushed);
    }
    {
        disc::FlushQueue queue([](const fs::path& file) -> bool {
            if (file == "bad") throw std::runtime_error("device gone");
            return true;
        });
        queue.add("good");
        queue.add("bad");
        try {
            queue.finish();
            ADD_FAILURE() << "finish returned";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "device gone");
        }
        EXPECT_THROW(queue.failed(), std::runtime_error);
    }
}

// An import that stops (a cancel, a failure) destroys its queue: the files
// still waiting are dropped, and the one being flushed is finished before
// the destructor returns, so nothing touches the staging folder after it.
TEST(FlushQueue, EndDropsTheWaitingFilesAndWaitsForTheOneInHand) {
    Disk disk("a");
    std::optional<disc::FlushQueue> queue;
    queue.emplace([&](const fs::path& file) { return disk.flush(file); });
    queue->add("a");
    queue->add("b");
    queue->add("c");
    ASSERT_TRUE(disk.wait_started("a"));
    std::vector<std::string> seen_at_end;
    std::thread owner([&] {
        queue.reset();
        seen_at_end = disk.done();
    });
    // Time for the owner to reach the destructor, which drops "b" and "c"
    // and then waits for "a".
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    disk.release();
    owner.join();
    EXPECT_EQ(seen_at_end, std::vector<std::string>{"a"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(disk.done(), std::vector<std::string>{"a"}) << "nothing is flushed after the end";
    EXPECT_FALSE(disk.waited_out());
}

// The real flushes on real files and folders.
TEST(FlushQueue, SystemStepsFlushWhatExistsAndRefuseWhatDoesNot) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "file", "bytes");
    const disc::Commit& system = disc::system_commit();
    EXPECT_TRUE(system.flush_file(dir / "file"));
    EXPECT_TRUE(system.flush_folder(dir.path()));
    EXPECT_FALSE(system.flush_file(dir / "missing"));
    system.move(dir / "file", dir / "moved");
    EXPECT_EQ(testing_support::read_file(dir / "moved"), "bytes");
    EXPECT_THROW(system.move(dir / "file", dir / "again"), fs::filesystem_error);
}

}  // namespace
