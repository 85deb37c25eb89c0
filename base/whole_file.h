#pragma once
// The one read of a whole file, bounded by its caller.
//
// Settings, journals, cue sheets, boards, replays and release notes are all
// taken in at once; each caller names the largest file it could accept, so a
// wrong or damaged file (or one another program keeps writing) is refused
// before its size is spent in memory. What the caller says about a refusal
// stays its own: the outcome tells the cases apart, the sentence is theirs.
#include <cstdint>
#include <filesystem>
#include <string>

namespace setup {

struct WholeFile {
    enum class Outcome {
        read,         // `bytes` holds the whole file, possibly empty
        missing,      // nothing at the path
        not_a_file,   // a folder, device or other non-regular thing
        too_large,    // more than the limit, before or while it was read
        cannot_open,  // it exists but could not be opened or examined
        cannot_read,  // it opened but a read failed part-way
    };
    Outcome outcome = Outcome::cannot_open;
    std::string bytes;  // empty unless the outcome is read

    explicit operator bool() const { return outcome == Outcome::read; }
};

// The whole file at `path` (a link is followed) when it is a regular file of
// at most `limit` bytes. Never throws for the file's sake, and never holds
// more than one byte past `limit`. Safe on any thread.
WholeFile read_whole_file(const std::filesystem::path& path, std::uint64_t limit);

}  // namespace setup
