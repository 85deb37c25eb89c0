#pragma once
// The progress and cancel record an importer or a disc check shares with the
// interface thread. Every field is atomic and every access is a sequentially
// consistent load, store, exchange or fetch-add, so no lock is needed: the
// worker writes the counters, the interface thread reads them every frame and
// sets `cancel` to stop the work. The owner keeps the record alive until the
// task that holds a reference to it has finished.
#include <atomic>
#include <cstdint>

namespace disc {

// What every importer throws once it sees `cancel`, so the wizard shows one
// sentence whichever importer stopped.
inline constexpr const char* import_cancelled = "Import cancelled.";

struct Progress {
    // Stage of the running work: the Saturn import stores the number of
    // tracks accepted so far (0 to 52), the other importers their own stages.
    std::atomic<std::int32_t> step{0};
    // Written only by the interface thread (false before work starts, true to
    // stop it); workers only read it, before each chunk or step.
    std::atomic<bool> cancel{false};
    // Bytes processed so far; never above `total` for the Saturn import.
    std::atomic<std::uint64_t> done{0};
    // Bytes the Saturn import will process in all; other work leaves it 0.
    std::atomic<std::uint64_t> total{0};
};

}  // namespace disc
