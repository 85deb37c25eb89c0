// Reads the player's PlayStation disc image: the first data track, its
// sector layout and single files of its ISO 9660 file system.
#include "import/ps_disc_reader.h"

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/utf8_text.h"
#include "base/whole_file.h"
#include "import/sha1.h"

namespace fs = std::filesystem;

namespace ps_disc::detail {
namespace {

// Sectors of the file that a track's start may lie beyond and still be
// addressed in 64 bits: a start past this is a malformed sheet, not a seek.
constexpr std::int64_t max_start = std::numeric_limits<std::int64_t>::max() / 2352 - (std::int64_t{1} << 34);

// `sector_size` is the stride from one sector to the next in the file, and `data_offset` is how
// many bytes of each sector come before its 2048 bytes of user data.
struct Layout {
    std::uint32_t sector_size;
    std::uint32_t data_offset;
};
// Bare user data (an ISO), raw Mode 2 (sync, header, subheader), raw Mode 1.
constexpr std::array<Layout, 3> layouts{{{2048, 0}, {2352, 24}, {2352, 16}}};

// Builds the value byte by byte, so the host's byte order doesn't matter. Each byte is widened to
// 32 bits unsigned first, because shifting a promoted int by 24 could reach its sign bit.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// One line of a CUE sheet, read left to right.
class Cursor {
public:
    explicit Cursor(std::string_view line) : text(line) {}

    void skip_blanks() {
        while (at < text.size() && blank(text[at])) ++at;
    }
    // Returns an empty string at the end of the line, which from_sheet takes as a missing field.
    std::string word() {
        skip_blanks();
        const std::size_t begin = at;
        while (at < text.size() && !blank(text[at])) ++at;
        return std::string(text.substr(begin, at - begin));
    }
    // Digits only: a sign or an overflow is no number, so "-1" or an endless
    // minutes field can never wrap into a plausible position.
    std::optional<std::uint64_t> number() {
        skip_blanks();
        std::uint64_t value = 0;
        const std::size_t begin = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            const auto digit = static_cast<std::uint64_t>(text[at] - '0');
            // Tested before the multiplication: value * 10 + digit fits exactly when value is at
            // most (max - digit) / 10.
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
            ++at;
        }
        // Stops at the first character that isn't a digit and leaves it unread, so in "00:02:16"
        // the colon is still there for character().
        if (at == begin) return std::nullopt;
        return value;
    }
    std::optional<char> character() {
        skip_blanks();
        if (at >= text.size()) return std::nullopt;
        return text[at++];
    }
    // A quoted name may contain blanks, and without a closing quote it runs to the end of the
    // line. The cursor doesn't move past a quoted name, so nothing else can be read from the line
    // afterwards.
    std::string file_name() {
        skip_blanks();
        if (at < text.size() && text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            return std::string(text.substr(at + 1, end - at - 1));
        }
        return word();
    }

private:
    std::string_view text;
    std::size_t at = 0;
};

// The frame of an "INDEX 01 mm:ss:ff" line, or none for any other INDEX line.
std::optional<std::int64_t> index01(Cursor& line) {
    // The fields are read strictly in line order, and only then judged together. At 75 frames a
    // second, "01 00:02:16" gives (0 * 60 + 2) * 75 + 16 = frame 166.
    const auto number = line.number();
    const auto minutes = line.number();
    const auto colon1 = line.character();
    const auto seconds = line.number();
    const auto colon2 = line.character();
    const auto frames = line.number();
    if (!number || !minutes || !colon1 || !seconds || !colon2 || !frames) return std::nullopt;
    if (*number != 1 || *colon1 != ':' || *colon2 != ':' || *seconds >= 60 || *frames >= 75) return std::nullopt;
    // A minute is 4500 frames (60 * 75), so this bound keeps the multiplication below from
    // overflowing. The seconds and frames can still push the sum slightly past the limit, hence
    // the second test on `start`.
    if (*minutes > static_cast<std::uint64_t>(max_start / 4500)) return std::nullopt;
    const auto start = static_cast<std::int64_t>((*minutes * 60 + *seconds) * 75 + *frames);
    if (start > max_start) return std::nullopt;
    return start;
}

// Walks the sheet line by line, remembering the latest FILE name and whether track 1 is a data
// track. The first valid INDEX 01 with both in place decides the result, and the rest of the sheet
// is never looked at.
Track from_sheet(const fs::path& sheet) {
    // A sheet that cannot be found or is too large to be one is a wrong
    // choice; one that is there but will not read names no data track.
    const setup::WholeFile whole = setup::read_whole_file(sheet, max_sheet);
    if (whole.outcome == setup::WholeFile::Outcome::cannot_open ||
        whole.outcome == setup::WholeFile::Outcome::cannot_read) {
        throw std::runtime_error(no_data_track);
    }
    if (!whole) throw std::runtime_error("Choose a PlayStation CUE sheet or disc image.");
    const std::string& text = whole.bytes;

    std::string file;
    bool data_track = false;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + begin, end - begin);
        // Lines are split at '\n' alone, so a sheet with CRLF endings would otherwise leave '\r'
        // stuck to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        begin = end + 1;

        Cursor cursor(line);
        std::string keyword = cursor.word();
        // A UTF-8 byte order mark sticks to the first word of the sheet and would keep a leading
        // FILE line from being recognised.
        if (keyword.rfind("\xEF\xBB\xBF", 0) == 0) keyword.erase(0, 3);
        keyword = setup::lower_ascii(keyword);
        if (keyword == "file") {
            file = cursor.file_name();
        } else if (keyword == "track") {
            const auto number = cursor.number();
            const std::string type = cursor.word();
            // Reaching any other track number means track 1 gave no usable data start. An audio
            // track 1 ends here too: its INDEX lines are passed over until the next TRACK line
            // throws, or the sheet runs out.
            if (!number || type.empty() || *number != 1) throw std::runtime_error(no_data_track);
            data_track = setup::lower_ascii(type).rfind("mode", 0) == 0;
        } else if (keyword == "index" && data_track && !file.empty()) {
            const auto start = index01(cursor);
            // INDEX 00 or a malformed position doesn't end the search; a later INDEX 01 of the
            // same track still counts.
            if (!start) continue;
            for (char& c : file) {
                if (c == '\\') c = '/';
            }
            const fs::path named = setup::utf8_path(file);
            // A relative name is resolved against the sheet's folder, not the process's working
            // directory.
            const fs::path bin = named.is_absolute() ? named : sheet.parent_path() / named;
            std::error_code error;
            if (!fs::is_regular_file(bin, error))
                throw std::runtime_error("Keep the data BIN beside its PlayStation CUE.");
            return Track{bin, *start};
        }
    }
    throw std::runtime_error(no_data_track);
}

}  // namespace

// Keeps the dot, so "GAME.CUE" gives ".cue".
std::string lowered_extension(const fs::path& path) { return setup::lower_ascii(setup::utf8(path.extension())); }

Track data_track(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) throw std::runtime_error("Choose a PS1 ISO, CUE or data BIN file.");
    // Any other extension is taken as the track itself, starting at sector 0. Whether it really
    // holds a disc is found out by the Image constructor.
    if (lowered_extension(path) != ".cue") return Track{path, 0};
    return from_sheet(path);
}

// Tries each layout by reading logical sector 16 with it, and keeps the first one that shows a
// primary volume descriptor: type 1, "CD001", version 1. The `sector_bytes` and `data_at` left by
// that attempt serve every later read.
Image::Image(const Track& track) : stream(track.file, std::ios::binary), start(track.start) {
    if (!stream) throw std::runtime_error("Cannot open the PS1 image. Keep the data BIN beside its CUE.");
    std::array<unsigned char, user_data> sector{};
    for (const Layout& layout : layouts) {
        stream.clear();
        sector_bytes = layout.sector_size;
        data_at = layout.data_offset;
        // A failed read ends the search at once: the layouts after this one need an even longer
        // file to reach sector 16.
        if (!read_at(16, sector.data(), user_data)) throw std::runtime_error(incomplete_track);
        if (sector[0] == 1 && std::memcmp(sector.data() + 1, "CD001", 5) == 0 && sector[6] == 1) {
            // The descriptor embeds the root directory's record at byte 156. Its sector and length
            // lie 2 and 10 bytes in, the same offsets find() uses for ordinary records.
            root_sector = le32(sector.data() + 158);
            root_size = le32(sector.data() + 166);
            return;
        }
    }
    throw std::runtime_error(wrong_disc);
}

// `count` must not pass 2048, or a raw image would deliver bytes from outside the user data. With
// raw Mode 2 and start 0, sector 16 begins at 2352 * 16 + 24 = 37656. A short read returns false,
// though `out` may already be partly written.
bool Image::read_at(std::uint64_t sector, unsigned char* out, std::uint32_t count) {
    const auto position = static_cast<std::int64_t>(sector_bytes) * (start + static_cast<std::int64_t>(sector)) +
                          static_cast<std::int64_t>(data_at);
    // An earlier short read leaves the stream failed, and seekg would then refuse to move.
    stream.clear();
    if (!stream.seekg(static_cast<std::streamoff>(position))) return false;
    stream.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return stream.gcount() == static_cast<std::streamsize>(count);
}

// Goes sector by sector because raw sectors have other bytes between their user data. A length of
// 5000 is read as 2048, 2048 and 904 bytes; a length of 0 reads nothing.
std::vector<unsigned char> Image::read(std::uint32_t sector, std::uint32_t length) {
    std::vector<unsigned char> bytes(length, 0);
    for (std::uint32_t done = 0, k = 0; done < length; done += user_data, ++k) {
        const std::uint32_t piece = length - done < user_data ? length - done : user_data;
        if (!read_at(std::uint64_t{sector} + k, bytes.data() + done, piece)) throw std::runtime_error(incomplete_track);
    }
    return bytes;
}

// Uses the layout the constructor settled on. ps_disc::recognizes looks for the system name at
// byte 8 of the result.
std::vector<unsigned char> Image::descriptor() {
    std::vector<unsigned char> sector(user_data, 0);
    if (!read_at(16, sector.data(), user_data)) throw std::runtime_error(incomplete_track);
    return sector;
}

// Descends one directory per component: the extent found for one name is the directory searched
// for the next. An empty list gives the root directory itself.
Image::Extent Image::find(const std::vector<std::string>& components) {
    Extent at{root_sector, root_size};
    for (const std::string& component : components) {
        // The length comes from the disc, so it is bounded before read() allocates that much
        // memory.
        if (at.length < 1 || at.length > max_directory) throw std::runtime_error(wrong_disc);
        const std::vector<unsigned char> directory = read(at.sector, at.length);
        std::size_t t = 0;
        for (;;) {
            if (t >= directory.size()) throw std::runtime_error(wrong_disc);
            const std::size_t record = directory[t];
            // From t = 1990 the search resumes at (1990 / 2048 + 1) * 2048 = 2048. If that is the
            // end of the directory, the name isn't there and the check above throws.
            if (record == 0) {
                // The rest of this sector is padding: records never cross a sector.
                t = (t / user_data + 1) * user_data;
                continue;
            }
            // A record has 33 fixed bytes before its name. These checks keep all later accesses
            // inside the directory, and they ensure that t advances, so the loop ends.
            if (record <= 33 || t + record > directory.size()) throw std::runtime_error(wrong_disc);
            const std::size_t name_length = directory[t + 32];
            if (name_length > record - 33) throw std::runtime_error(wrong_disc);
            std::string_view name(reinterpret_cast<const char*>(directory.data() + t + 33), name_length);
            name = name.substr(0, name.find(';'));
            if (name == component) {
                at = Extent{le32(directory.data() + t + 2), le32(directory.data() + t + 10)};
                break;
            }
            t += record;
        }
    }
    return at;
}

std::vector<unsigned char> Image::donor(const std::vector<std::string>& components, std::uint32_t size,
                                        std::string_view digest) {
    const Extent file = find(components);
    // Compared before the read, so a disc with another file size is turned away without loading
    // the file.
    if (file.length != size) throw std::runtime_error(wrong_disc);
    std::vector<unsigned char> bytes = read(file.sector, file.length);
    if (disc::sha1(bytes.data(), bytes.size()) != digest) throw std::runtime_error(wrong_disc);
    return bytes;
}

std::vector<unsigned char> Image::file(const std::vector<std::string>& components, std::uint32_t limit) {
    const Extent file = find(components);
    // The recorded length is the disc's own claim; the limit caps what read() will allocate for
    // it.
    if (file.length > limit) throw std::runtime_error(wrong_disc);
    return read(file.sector, file.length);
}

}  // namespace ps_disc::detail
