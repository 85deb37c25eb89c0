#include "online/replay_file.h"

#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "base/scratch.h"
#include "base/utf8_text.h"
#include "base/whole_file.h"
#include "import/file_sync.h"

namespace vosca_replay {
namespace {

constexpr std::uint64_t smallest_file = 14;  // version 1 header and checksum

std::uint32_t fnv1a(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t hash = 0x811C9DC5u;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x01000193u;
    }
    return hash;
}

std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::size_t header_size(int version) { return version == 1 ? 10 : version <= 4 ? 11 : 12; }

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

bool content_allowed(int version, const Tape& t, bool bit6) {
    if (version == 6 && t.arcade) return false;
    if (bit6 != t.ostrevan) return false;
    const bool difficulty_ok = t.difficulty >= 1 && t.difficulty <= 8;
    if (t.ostrevan) {
        if (!t.arcade || t.imra || t.options > 31) return false;
        if (version >= 5 && !difficulty_ok) return false;
        return true;
    }
    switch (version) {
    case 1: return true;
    case 3: return t.arcade && (t.options == 8 || t.options == 16 || t.options == 24);
    case 4: return !t.arcade && t.options == 7;
    case 5:
    case 6:
        if (!difficulty_ok) return false;
        return t.arcade ? (t.options & ~0x18) == 0 : (t.options == 0 || t.options == 7);
    default: return false;  // version 2 always carries the ostrevan mode
    }
}

int choose_version(const Tape& t) {
    if (t.difficulty != 0) return t.arcade || t.legacy_saturn ? 5 : 6;
    if (t.ostrevan) return 2;
    if (t.options != 0) return t.arcade ? 3 : 4;
    return 1;
}

}  // namespace

Tape read(const std::filesystem::path& path) {
    const setup::WholeFile file = setup::read_whole_file(path, largest_file);
    switch (file.outcome) {
    case setup::WholeFile::Outcome::read: break;
    case setup::WholeFile::Outcome::too_large: fail("Invalid replay file size.");
    case setup::WholeFile::Outcome::cannot_read: fail("Could not read the complete replay.");
    default: fail("Cannot open the replay file.");
    }
    if (file.bytes.size() < smallest_file) fail("Invalid replay file size.");
    const std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.end());

    if (std::memcmp(bytes.data(), "VKRP", 4) != 0) fail("Choose a replay file (.vkr).");
    const int version = bytes[4];
    if (version == 0 || version > 6) fail("Unsupported replay file version.");
    const std::size_t h = header_size(version);
    const std::size_t e = bytes.size() - 4;
    if (e < h || (e - h) % 9 != 0 || fnv1a(bytes.data(), e) != u32(bytes.data() + e)) {
        fail("The replay is incomplete or damaged.");
    }

    Tape t;
    const std::uint8_t flags = bytes[5];
    t.arcade = flags & 0x01;
    t.imra = flags & 0x02;
    t.bit2 = flags & 0x04;
    t.bit3 = flags & 0x08;
    t.needs_ship_files = flags & 0x10;
    t.bit5 = flags & 0x20;
    const bool bit6 = flags & 0x40;
    t.automated = flags & 0x80;
    t.duration = u32(bytes.data() + 6);
    t.options = version >= 2 ? bytes[10] : 0;
    t.difficulty = version >= 5 ? bytes[11] : 0;
    t.ostrevan = version == 2 || (version >= 5 && bit6);
    t.legacy_saturn = !t.arcade && version != 6;
    if (!content_allowed(version, t, bit6) || t.duration < 1 || t.duration > longest_duration) {
        fail("Invalid replay options or duration.");
    }

    t.changes.reserve((e - h) / 9);
    for (std::size_t at = h; at < e; at += 9) {
        Change c;
        c.frame = u32(bytes.data() + at);
        c.input1 = u16(bytes.data() + at + 4);
        c.input2 = u16(bytes.data() + at + 6);
        const std::uint8_t flag = bytes[at + 8];
        const bool increasing = t.changes.empty() || c.frame > t.changes.back().frame;
        if (c.frame > t.duration || !increasing || (c.input1 & 7) != 0 || (c.input2 & 7) != 0 || flag > 1) {
            fail("Invalid controller data in the replay.");
        }
        c.flag = flag == 1;
        t.changes.push_back(c);
    }
    return t;
}

std::vector<std::uint8_t> encode(const Tape& t) {
    const int version = choose_version(t);
    std::vector<std::uint8_t> out;
    out.reserve(header_size(version) + 9 * t.changes.size() + 4);
    for (const char c : {'V', 'K', 'R', 'P'}) out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(version));
    out.push_back(static_cast<std::uint8_t>(t.arcade << 0 | t.imra << 1 | t.bit2 << 2 | t.bit3 << 3 |
                                            t.needs_ship_files << 4 | t.bit5 << 5 | t.ostrevan << 6 |
                                            t.automated << 7));
    put32(out, t.duration);
    if (version != 1) out.push_back(t.options);
    if (version >= 5) out.push_back(t.difficulty);
    for (const Change& c : t.changes) {
        put32(out, c.frame);
        put16(out, c.input1);
        put16(out, c.input2);
        out.push_back(c.flag ? 1 : 0);
    }
    put32(out, fnv1a(out.data(), out.size()));
    return out;
}

namespace detail {

const Commit& system_commit() {
    static const Commit commit{
        [](const std::filesystem::path& file) { return disc::flush_file(file); },
        [](const std::filesystem::path& folder) { return disc::flush_folder(folder); },
        [](const std::filesystem::path& from, const std::filesystem::path& to) { std::filesystem::rename(from, to); },
    };
    return commit;
}

namespace {

constexpr int last_staging = 100;

// The staging folder number `n` of the target `path`, "<target>.tmp-<n>".
std::filesystem::path staging_folder(const std::filesystem::path& path, int n) {
    std::filesystem::path folder = path;
    folder += ".tmp-" + std::to_string(n);
    return folder;
}

// What the writer puts in its staging folder's lock file right after its
// claim. A player's folder of a staging name may hold a ".lock" of its own,
// empty or not; only this exact text says that one of our writers made it.
constexpr std::string_view staging_mark = "This folder stages a replay export of the Vosca Kelpa launcher.\n";

// The first bytes of `file`, at most `count`; nullopt when it cannot be read.
std::optional<std::string> first_bytes(const std::filesystem::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Whether `file` holds the writer's mark and nothing else.
bool marked_by_writer(const std::filesystem::path& file) {
    return first_bytes(file, staging_mark.size() + 1) == staging_mark;
}

// Whether `file` may be a recording the writer wrote: every encode() begins
// with the magic and a version of 1 to 6, and a kill leaves any prefix of it,
// the empty file included. Past the version the bytes depend on a tape that
// the writer does not check, so no more can be asked of a cut-short one.
bool written_by_writer(const std::filesystem::path& file) {
    const std::optional<std::string> start = first_bytes(file, 5);
    if (!start) return false;
    if (std::string_view("VKRP").substr(0, start->size()) != std::string_view(*start).substr(0, 4)) return false;
    return start->size() < 5 || ((*start)[4] >= 1 && (*start)[4] <= 6);
}

// Whether `folder` holds what a killed writer leaves in its staging folder
// and nothing else: its lock file and perhaps the recording it was writing,
// both regular files. The lock file's mark is not read here: while a claim
// holds the file, Windows lets no other open of it read.
bool holds_only_writer_files(const std::filesystem::path& folder) {
    bool lock = false;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::filesystem::path name = entry->path().filename();
        if (setup::scratch_entry_type(entry->path()) != std::filesystem::file_type::regular) return false;
        if (name == ".lock") {
            lock = true;
        } else if (name != "recording" || !written_by_writer(entry->path())) {
            return false;
        }
    }
    return !error && lock;
}

// Removes the staging folders of `path` that a killed writer left: no start
// looks beside an export outside the data folder, and each one left would
// take one of the target's names for good. The target's folder is the
// player's, and a folder of a staging name there may be the player's own:
// only one whose lock file carries the writer's mark, that no writer holds,
// and that holds nothing but the writer's files goes. Any other stays, and
// its name is taken.
void remove_abandoned_staging(const std::filesystem::path& path) {
    for (int n = 0; n <= last_staging; ++n) {
        const std::filesystem::path folder = staging_folder(path, n);
        const std::filesystem::path lock = folder / ".lock";
        if (setup::scratch_entry_type(folder) != std::filesystem::file_type::directory ||
            !holds_only_writer_files(folder) || !marked_by_writer(lock)) {
            continue;
        }
        // Asked again under the claim, in case the folder changed meanwhile.
        // A claim takes the lock file with it when the folder stays, so only
        // a folder whose lock file the writer marked is ever claimed here.
        setup::remove_folder_if_abandoned(folder, [&folder] { return holds_only_writer_files(folder); });
    }
}

}  // namespace

void write(const std::filesystem::path& path, const Tape& tape, const Commit& commit) {
    const std::vector<std::uint8_t> bytes = encode(tape);
    remove_abandoned_staging(path);
    // Creating the folder is the claim: a second writer of the same target
    // finds it taken and moves on to the next number. The folder stays
    // locked while it lives, so a launcher starting meanwhile leaves it, and
    // it goes on every way out of this call, the rename's failure included.
    int n = 0;
    setup::ScratchFolder staging(path.parent_path(), [&] {
        if (n > last_staging) fail("Cannot stage the replay export.");
        return setup::utf8(staging_folder(path, n++).filename());
    });
    // Marked before anything else goes in: a kill from here on leaves a
    // folder the next write to this target knows as its own.
    if (!staging.mark_lock(std::string(staging_mark))) fail("Cannot save the replay. Check available space.");
    const auto recording = staging.path() / "recording";
    {
        std::ofstream out(recording, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) fail("Cannot save the replay. Check available space.");
    }
    // The bytes reach the disk before the name that publishes them: a power
    // cut must never leave the player's old file replaced by an empty one.
    if (!commit.flush_file(recording)) fail("Cannot save the replay. Check available space.");
    commit.move(recording, path);
    // The rename is done: a folder that cannot be flushed loses nothing now.
    commit.flush_folder(path.parent_path());
}

}  // namespace detail

void write(const std::filesystem::path& path, const Tape& tape) { detail::write(path, tape, detail::system_commit()); }

int reported_ship(const std::filesystem::path& path) {
    const std::string name = setup::utf8(path.parent_path().filename());
    if (!name.starts_with("score-")) return 0;
    const auto p = name.find('-', 6);
    if (p == std::string::npos || name.compare(p, 5, "-ship") != 0 || p + 6 >= name.size()) return 0;
    const char digit = name[p + 5];
    if (name[p + 6] != '-' || digit < '1' || digit > '4') return 0;
    return digit - '0';
}

int reported_difficulty(const std::filesystem::path& path) {
    const std::string name = setup::utf8(path.parent_path().filename());
    const auto p = name.find("-level");
    if (p == std::string::npos || p + 7 >= name.size()) return 0;
    const char digit = name[p + 6];
    if (digit < '1' || digit > '8' || name[p + 7] != '-') return 0;
    return digit - '0';
}

}  // namespace vosca_replay
