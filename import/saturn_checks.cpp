// What the installed "disc" folder holds: cheap checks by size and sheet text
// for the interface thread, and the full SHA-1 verification for a task.
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "base/page_buffer.h"
#include "base/whole_file.h"
#include "import/saturn_disc.h"
#include "import/saturn_tracks.h"
#include "import/sha1.h"

namespace fs = std::filesystem;

namespace disc {
namespace {

// A missing or unreadable file sets `error` and counts as a wrong size instead of throwing.
bool has_size(const fs::path& path, std::uint64_t expected) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return !error && size == expected;
}

// The digest known for track `number` while its file still has the stamp it
// had when the digest was taken; otherwise none.
const std::string* known_digest(const fs::path& folder, const KnownDigests& known, int number) {
    // A list of any other length, the empty one included, counts as knowing nothing. That also
    // keeps the index below in range for track numbers 1 to track_count. The returned pointer
    // points into `known`, so it is valid only while the caller's list lives unchanged.
    if (known.size() != static_cast<std::size_t>(detail::track_count)) return nullptr;
    const KnownDigest& entry = known[static_cast<std::size_t>(number - 1)];
    const std::optional<FileStamp> now = file_stamp(folder / detail::name(number));
    return now && *now == entry.stamp ? &entry.sha1 : nullptr;
}

}  // namespace

namespace detail {

// Compares sizes and the sheet's text only, so a track with altered bytes but the right size
// passes; verified() is what catches that. A table row that isn't usable makes the answer false.
bool installed(const fs::path& folder, const Table& table) {
    for (const Track& row : table) {
        if (!usable(row) || !has_size(folder / name(row.number), row.size)) return false;
    }
    const std::string expected = cue_text();
    const fs::path cue = folder / "game.cue";
    if (!has_size(cue, expected.size())) return false;
    // Bounded by the sheet we would write: a longer one cannot be ours.
    const setup::WholeFile text = setup::read_whole_file(cue, expected.size());
    return text && text.bytes == expected;
}

std::optional<Stamp> installed_stamp(const fs::path& folder, const Table& table) {
    Stamp stamp;
    stamp.reserve(table.size() + 1);
    for (const Track& row : table) {
        const auto pair = file_stamp(folder / name(row.number));
        // `first` is the size in the stamp. One bad track voids the whole stamp, so a partial list
        // is never returned. Unlike installed(), this accepts any "game.cue" that can be stamped,
        // whatever its text.
        if (!usable(row) || !pair || pair->first != row.size) return std::nullopt;
        stamp.push_back(*pair);
    }
    const auto cue = file_stamp(folder / "game.cue");
    if (!cue) return std::nullopt;
    stamp.push_back(*cue);
    return stamp;
}

// The cheap check runs first, so no track is hashed when a size or the sheet is already wrong.
bool verified(const fs::path& folder, const Table& table, Progress& progress, const KnownDigests& known) {
    if (!installed(folder, table)) return false;
    for (const Track& row : table) {
        try {
            const std::string* digest = known_digest(folder, known, row.number);
            if (digest != nullptr) {
                if (!digest_matches(*digest, row.sha1)) return false;
                // Nothing was read for this track, so `done` stays where it is.
                continue;
            }
            if (!digest_matches(file_sha1(folder / name(row.number), progress), row.sha1)) return false;
        } catch (const std::exception&) {
            // A cancel during hashing arrives here as an exception from file_sha1 and becomes a
            // plain false.
            return false;
        }
    }
    // When every digest was known, file_sha1 never ran, and this is the only place where a cancel
    // is noticed.
    return !progress.cancel.load();
}

bool verified_by_known(const fs::path& folder, const Table& table, const KnownDigests& known) {
    try {
        if (!installed(folder, table)) return false;
        for (const Track& row : table) {
            const std::string* digest = known_digest(folder, known, row.number);
            // A track without a current digest means no here, where verified() would read the file
            // instead.
            if (digest == nullptr || !digest_matches(*digest, row.sha1)) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace detail

bool same_stamp(const std::optional<Stamp>& a, const std::optional<Stamp>& b) { return a && b && *a == *b; }

std::string file_sha1(const fs::path& path, Progress& progress) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.filename().string());
    // Chunks small enough to stay in the processor's cache between the read
    // and the hashing, read into a page-aligned buffer (base/page_buffer.h).
    constexpr std::size_t chunk = std::size_t{256} << 10;
    const setup::PageBuffer buffer = setup::page_buffer(chunk);
    Sha1 sha;
    for (;;) {
        // Checked once per chunk, so a cancel waits for at most one read and its hashing.
        if (progress.cancel.load()) throw std::runtime_error("verification cancelled");
        in.read(buffer.get(), static_cast<std::streamsize>(chunk));
        const std::streamsize n = in.gcount();
        sha.update(buffer.get(), static_cast<std::uint64_t>(n));
        progress.done.fetch_add(static_cast<std::uint64_t>(n));
        // A short chunk ends the loop: 600 KiB is read as 256, 256 and 88. A file of exactly 512
        // KiB needs a third read that returns 0 bytes.
        if (n < static_cast<std::streamsize>(chunk)) break;
    }
    // A read error also gives a short chunk. Only a clean end of file may finish the digest,
    // otherwise the hash of a truncated read would pass for the file's.
    if (!in.eof() || in.bad()) throw std::runtime_error("cannot read " + path.filename().string() + " to its end");
    return sha.finish();
}

// The public checks apply the detail versions to the table from detail::tracks(), so the rules
// themselves live above.
bool installed(const fs::path& folder) { return detail::installed(folder, detail::tracks()); }

std::optional<Stamp> installed_stamp(const fs::path& folder) {
    return detail::installed_stamp(folder, detail::tracks());
}

bool verified(const fs::path& folder, Progress& progress, const KnownDigests& known) {
    return detail::verified(folder, detail::tracks(), progress, known);
}

bool verified_by_known(const fs::path& folder, const KnownDigests& known) {
    return detail::verified_by_known(folder, detail::tracks(), known);
}

}  // namespace disc
