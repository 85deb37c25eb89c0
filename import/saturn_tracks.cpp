/*
 * Turns the linked-in sizes and digests into the track table, and derives from it the sheet, the
 * size totals and the rules for accepting a file. A matching size only earns a loose file a trial
 * copy; the digest of that copy then decides which track it is.
 */
#include "import/saturn_tracks.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

namespace disc::detail {

Table make_table(const std::array<TrackData, track_count>& data) {
    Table table{};
    for (int i = 0; i < track_count; ++i) {
        const int number = i + 1;
        // The disc's layout: a Mode 1 data track, then audio tracks whose
        // data starts after a two-second pregap (one frame less from track 3).
        table[static_cast<std::size_t>(i)] = Track{
            number,
            data[static_cast<std::size_t>(i)].size,
            number == 1 ? "MODE1/2352" : "AUDIO",
            number == 1 ? 0 : (number == 2 ? 150 : 149),
            data[static_cast<std::size_t>(i)].sha1,
        };
    }
    return table;
}

const Table& tracks() {
    // Built on the first call and shared afterwards; the digests stay views into track_data.
    static const Table table = make_table(track_data);
    return table;
}

std::string name(int number) {
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "track%02d.bin", number);
    return buffer;
}

std::string cue_text() {
    const auto two = [](int value) {
        std::ostringstream digits;
        digits << std::setw(2) << std::setfill('0') << value;
        return digits.str();
    };
    std::ostringstream out;
    for (const Track& row : tracks()) {
        // A minute is 60 * 75 = 4500 frames, so 150 gives 00:02:00 and 149 gives 00:01:74.
        const int minutes = row.index01 / 4500;
        const int seconds = row.index01 / 75 - minutes * 60;
        const int frames = row.index01 % 75;
        out << "FILE \"" << name(row.number) << "\" BINARY\n";
        out << "  TRACK " << two(row.number) << ' ' << row.mode << '\n';
        if (row.number != 1) out << "    INDEX 00 00:00:00\n";
        out << "    INDEX 01 " << two(minutes) << ':' << two(seconds) << ':' << two(frames) << '\n';
    }
    return out.str();
}

bool digest_matches(std::string_view actual, std::string_view expected) {
    // Only the expected side needs its form checked, since equality carries it over; without this,
    // two empty digests would match.
    if (expected.size() != 40) return false;
    for (char c : expected) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return actual == expected;
}

// Comparing the digest with itself leaves just the form check.
bool usable(const Track& row) { return row.size > 0 && digest_matches(row.sha1, row.sha1); }

std::optional<std::size_t> match_loose(const Table& table, std::uint64_t size, const std::bitset<53>& found) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Track& row = table[i];
        // Skipping found tracks lets a second track of equal size still match, and spares a copy
        // once all of that size are in.
        if (usable(row) && row.size == size && !found.test(static_cast<std::size_t>(row.number))) return i;
    }
    return std::nullopt;
}

std::uint64_t total_size(const Table& table) {
    std::uint64_t sum = 0;
    for (const Track& row : table) sum += row.size;
    return sum;
}

std::uint64_t image_size(const Table& table) {
    for (const Track& row : table) {
        // Track offsets in a combined image are running sums, so one unfilled size would shift
        // every later track.
        if (!usable(row)) return 0;
    }
    return total_size(table);
}

}  // namespace disc::detail
