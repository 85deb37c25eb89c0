// The Saturn disc import: finds the 52 tracks among the player's files by
// size, proves each by its SHA-1 while copying it into a staging folder, and
// moves the complete set into the "disc" folder. Three phases: the
// candidates (what was chosen and which files may be tracks), the staging
// (copying and proving tracks until the disc is complete, each accepted
// track flushed behind it) and the commit (the sheet, the last flushes and
// the moves).
#include <bitset>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/page_buffer.h"
#include "base/utf8_text.h"
#include "import/file_copy.h"
#include "import/file_sync.h"
#include "import/saturn_disc.h"
#include "import/saturn_tracks.h"
#include "import/sha1.h"
#include "import/staging.h"

namespace fs = std::filesystem;

namespace disc {
namespace {

std::string lowered_extension(const fs::path& path) { return setup::lower_ascii(setup::utf8(path.extension())); }

bool is_track_extension(const std::string& extension) { return extension == ".bin" || extension == ".img"; }

// Track files of one folder, in the order the file system lists them; no
// sub-folders. Links and entries of untold kind count when they lead to a
// regular file.
std::vector<fs::path> scan(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!is_track_extension(lowered_extension(entry.path()))) continue;
        if (entry.is_regular_file()) found.push_back(entry.path());
    }
    return found;
}

// What was chosen, checked, and the files that may hold tracks. Resets the
// progress record to count the whole disc.
std::vector<fs::path> candidates(const fs::path& source, const detail::Table& table, Progress& progress) {
    const fs::file_status status = fs::status(source);
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::none) {
        throw std::runtime_error("Location not found. Choose your game folder.");
    }
    const bool folder = fs::is_directory(status);
    const std::string extension = lowered_extension(source);
    if (!folder && extension != ".cue" && !is_track_extension(extension)) {
        throw std::runtime_error("Choose Saturn BIN tracks, or select ST-V Arcade for arcade ZIPs.");
    }

    const std::uint64_t whole_image = detail::image_size(table);
    progress.total.store(0);
    progress.done.store(0);
    progress.total.store(detail::total_size(table));

    // A chosen image of exactly the disc's size stands alone; a chosen track
    // or sheet stands for its folder (a sheet is never read).
    std::vector<fs::path> found;
    if (folder) {
        found = scan(source);
    } else if (extension != ".cue" && whole_image != 0 && fs::file_size(source) == whole_image) {
        found.push_back(source);
    } else {
        const fs::path parent = source.parent_path();
        found = scan(parent.empty() ? fs::path(".") : parent);
    }
    if (found.empty()) throw std::runtime_error("No BIN tracks here. Choose the extracted Saturn folder.");
    return found;
}

const char* const not_saved = "The game files could not be saved. Check the available storage and try again.";

// The tracks accepted so far, each under its final name in the staging folder.
struct Accepted {
    std::bitset<53> found;  // bit n for track n
    int count = 0;
    std::uint64_t confirmed = 0;  // bytes of the accepted tracks
    std::vector<std::string> digests = std::vector<std::string>(53);
    // Each track's stamp once its bytes were flushed, written by the flusher:
    // read only after the flusher has finished.
    std::vector<std::optional<FileStamp>> stamps = std::vector<std::optional<FileStamp>>(53);
};

// Copies and proves candidates into `staging` until the disc is complete or
// the candidates are exhausted; then names the first track the player should
// look for when the disc is incomplete. Each accepted track goes to the
// flusher at once, so the disk takes it while the next one is copied and
// hashed.
void stage_tracks(const std::vector<fs::path>& files, const detail::Table& table, const StagingFolder& staging,
                  Progress& progress, FlushQueue& flusher, Accepted& accepted) {
    const std::uint64_t whole_image = detail::image_size(table);
    const fs::path candidate = staging / "candidate";
    const auto accept = [&](const detail::Track& row, std::string digest) {
        // A track the disk refused dooms the import: stop copying now.
        if (flusher.failed()) throw std::runtime_error(not_saved);
        const fs::path staged = staging / detail::name(row.number);
        fs::rename(candidate, staged);
        // The stamp of the flushed file is the installed file's: a rename
        // keeps the size and the last-write time.
        std::optional<FileStamp>& stamp = accepted.stamps[static_cast<std::size_t>(row.number)];
        flusher.add(staged, [&stamp, staged] { stamp = file_stamp(staged); });
        accepted.found.set(static_cast<std::size_t>(row.number));
        accepted.digests[static_cast<std::size_t>(row.number)] = std::move(digest);
        ++accepted.count;
        accepted.confirmed += row.size;
        progress.step.store(accepted.count);
    };
    for (const fs::path& path : files) {
        if (accepted.count == detail::track_count) break;
        const std::uint64_t size = fs::file_size(path);
        if (whole_image != 0 && size == whole_image) {
            std::uint64_t offset = 0;
            for (const detail::Track& row : table) {
                const std::uint64_t start = offset;
                offset += row.size;
                if (accepted.found.test(static_cast<std::size_t>(row.number))) continue;
                // A rejected copy gives its bytes back, so `done` never
                // passes `total`.
                progress.done.store(accepted.confirmed);
                std::string digest = detail::copy_hash(path, start, row.size, candidate, progress);
                if (!detail::digest_matches(digest, row.sha1)) break;
                accept(row, std::move(digest));
            }
        } else {
            const auto row = detail::match_loose(table, size, accepted.found);
            if (!row) continue;
            progress.done.store(accepted.confirmed);
            std::string digest = detail::copy_hash(path, 0, size, candidate, progress);
            for (const detail::Track& match : table) {
                if (!detail::digest_matches(digest, match.sha1)) continue;
                if (!accepted.found.test(static_cast<std::size_t>(match.number))) accept(match, std::move(digest));
                break;
            }
        }
    }

    if (accepted.count == 0) {
        throw std::runtime_error(
            "This copy does not match the Japanese Rev A Saturn disc. Choose Brannoch, disc version 2.000.");
    }
    if (accepted.count < detail::track_count) {
        int missing = 1;
        while (accepted.found.test(static_cast<std::size_t>(missing))) ++missing;
        throw std::runtime_error("Found " + std::to_string(accepted.count) + " of 52 tracks. Track " +
                                 std::to_string(missing) +
                                 " is missing or different. Keep every original track together and choose the "
                                 "folder again.");
    }
}

// Writes the sheet, waits until every staged file is durable, and only then
// touches the installed disc: each rename replaces its namesake, files of
// other names stay, and the sheet goes last, once every track it names is in
// place. The folders are flushed after the moves so that the new names are
// durable before the caller writes its marker.
KnownDigests commit_disc(Accepted& accepted, const detail::Table& table, const StagingFolder& staging,
                         const fs::path& dest, const detail::Commit& commit, FlushQueue& flusher,
                         const Progress& progress) {
    {
        const std::string text = detail::cue_text();
        std::ofstream cue(staging / "game.cue", std::ios::binary | std::ios::trunc);
        cue.write(text.data(), static_cast<std::streamsize>(text.size()));
        cue.close();
        if (!cue) throw std::runtime_error("Could not save the disc information.");
    }
    flusher.add(staging / "game.cue");
    if (!flusher.finish()) throw std::runtime_error(not_saved);
    // The wait for the disk can be long: a stop asked for meanwhile still
    // leaves the installed disc as it was.
    if (progress.cancel.load()) throw std::runtime_error(disc::import_cancelled);

    KnownDigests known;
    known.reserve(table.size());
    for (const detail::Track& row : table) {
        const std::optional<FileStamp>& stamp = accepted.stamps[static_cast<std::size_t>(row.number)];
        if (!stamp) {
            known.clear();
            break;
        }
        known.push_back({*stamp, std::move(accepted.digests[static_cast<std::size_t>(row.number)])});
    }

    fs::create_directories(dest);
    for (const detail::Track& row : table) {
        commit.move(staging / detail::name(row.number), dest / detail::name(row.number));
    }
    commit.move(staging / "game.cue", dest / "game.cue");
    // The moves are done: a failed folder flush loses no data now, and the
    // disc is judged by what the folder holds, so it is not an error.
    commit.flush_folder(dest);
    commit.flush_folder(dest.parent_path());
    return known;
}

}  // namespace

namespace detail {

std::string copy_hash(const fs::path& from, std::uint64_t offset, std::uint64_t count, const fs::path& out_path,
                      Progress& progress) {
    // The system copies on a thread of its own while this one reads the copy
    // back behind it and hashes it: the digest is that of the bytes that
    // were written, and reading them back from the cache costs little next
    // to hashing, so the import takes about as long as hashing alone.
    struct Stop {};
    std::mutex mutex;
    std::condition_variable moved;
    std::uint64_t copied = 0;
    bool finished = false;
    bool stop = false;
    CopyFault fault = CopyFault::none;
    std::thread copier([&] {
        CopyFault result = CopyFault::none;
        try {
            result = copy_file_part(from, offset, count, out_path, [&](std::uint64_t bytes) {
                const std::lock_guard lock(mutex);
                if (stop) throw Stop{};
                copied = bytes;
                moved.notify_all();
            });
        } catch (const Stop&) {
        } catch (const std::exception&) {
            result = CopyFault::target;
        }
        const std::lock_guard lock(mutex);
        fault = result;
        finished = true;
        moved.notify_all();
    });
    const auto stop_copier = [&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        copier.join();
    };

    Sha1 sha;
    try {
        constexpr std::uint64_t chunk = std::uint64_t{256} << 10;
        const setup::PageBuffer buffer = setup::page_buffer(chunk);
        std::ifstream copy;
        // Unbuffered: a buffered stream could read ahead past the bytes
        // copied so far and take the end of the file for the end of the copy.
        copy.rdbuf()->pubsetbuf(nullptr, 0);
        std::uint64_t hashed = 0;
        while (hashed < count) {
            if (progress.cancel.load()) throw std::runtime_error("Import cancelled. Your original files are safe.");
            std::uint64_t ready = 0;
            {
                std::unique_lock lock(mutex);
                moved.wait(lock, [&] { return copied > hashed || finished; });
                ready = copied;
            }
            if (ready <= hashed) break;  // the copy stopped early: its fault says why
            if (!copy.is_open()) copy.open(out_path, std::ios::binary);
            const std::uint64_t n = std::min(chunk, ready - hashed);
            copy.read(buffer.get(), static_cast<std::streamsize>(n));
            if (copy.gcount() != static_cast<std::streamsize>(n)) {
                throw std::runtime_error(
                    "The game files could not be saved. Check the available storage and try again.");
            }
            sha.update(buffer.get(), n);
            progress.done.fetch_add(n);
            hashed += n;
        }
    } catch (...) {
        stop_copier();
        throw;
    }
    copier.join();
    if (fault == CopyFault::source) {
        throw std::runtime_error(
            "A disc file could not be read. Copy the original files to this computer and try again.");
    }
    if (fault == CopyFault::target) {
        throw std::runtime_error("There is not enough writable space for the game. Free 650 MB and try again.");
    }
    return sha.finish();
}

const Commit& system_commit() { return disc::system_commit(); }

KnownDigests import(const fs::path& source, const fs::path& dest_path, const Table& table, Progress& progress,
                    const Commit& commit) {
    const std::vector<fs::path> files = candidates(source, table, progress);

    // The staging folder lies beside the destination, so the finished tracks
    // reach it by rename rather than by a second copy.
    const fs::path dest = dest_path.has_filename() ? dest_path : dest_path.parent_path();
    fs::path parent = dest.parent_path();
    if (parent.empty()) parent = ".";
    fs::create_directories(parent);
    const StagingFolder staging(parent, "import-");

    // Declared after the staging folder and the record the flusher writes
    // into: on every way out the flusher is stopped and joined first, before
    // the staging folder is removed.
    Accepted accepted;
    FlushQueue flusher(commit.flush_file);
    stage_tracks(files, table, staging, progress, flusher, accepted);
    if (progress.cancel.load()) throw std::runtime_error(disc::import_cancelled);
    return commit_disc(accepted, table, staging, dest, commit, flusher, progress);
}

}  // namespace detail

KnownDigests import(const fs::path& source, const fs::path& dest, Progress& progress) {
    return detail::import(source, dest, detail::tracks(), progress);
}

}  // namespace disc
