#pragma once
// Inside of the PlayStation importer: the reader of the player's disc image.
// It finds the first data track (an ISO image, a raw BIN image, or the track
// a CUE sheet names), works out the track's sector layout from the ISO 9660
// primary volume descriptor, and reads single files by path, each proven by
// its size and SHA-1. Only import/ps_disc*.cpp, import/imra*.cpp and their
// tests include this; the rest of the launcher goes through import/ps_disc.h.
//
// Every failure is a std::runtime_error whose text is the player's final
// English sentence; a wrong or damaged disc always gives `wrong_disc`.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace ps_disc::detail {

inline constexpr const char* wrong_disc = "Choose Brannoch: Imrasortie for PlayStation (Japan).";
inline constexpr const char* incomplete_track = "Incomplete PlayStation data track. Choose the full ISO or BIN/CUE.";
inline constexpr const char* no_data_track = "Choose the PS1 ISO, or the CUE that names the first data track.";

// Directories and CUE sheets are read whole; anything larger is not a disc of ours.
inline constexpr std::uint64_t max_sheet = 1048576;
inline constexpr std::uint32_t max_directory = 1048576;
inline constexpr std::uint32_t user_data = 2048;

// Where the first data track lies: its file and its first sector in that
// file, counted in CD frames (0 when the file is the track).
struct Track {
    std::filesystem::path file;
    std::int64_t start = 0;
};

// The path's extension, ASCII letters lowered byte by byte.
std::string lowered_extension(const std::filesystem::path& path);

// The first data track of an ISO, a BIN (read from its first byte), or the
// BIN a CUE sheet names at its track 1's INDEX 01.
Track data_track(const std::filesystem::path& path);

// An open data track. Belongs to one thread; nothing is cached between reads.
class Image {
public:
    explicit Image(const Track& track);

    // The bytes of the file at `components` (names from the root directory
    // down, matched byte for byte without the ";1" version suffix), which
    // must be `size` bytes long with the SHA-1 `digest`.
    std::vector<unsigned char> donor(const std::vector<std::string>& components, std::uint32_t size,
                                     std::string_view digest);

    // The same file read at its recorded length, which must not pass `limit`;
    // nothing proves its content. Used only while the expected values of a
    // donor are not known (an unfilled table).
    std::vector<unsigned char> file(const std::vector<std::string>& components, std::uint32_t limit);

    // Logical sector 16 again: the primary volume descriptor.
    std::vector<unsigned char> descriptor();

    std::uint32_t sector_size() const { return sector_bytes; }
    std::uint32_t data_offset() const { return data_at; }

private:
    struct Extent {
        std::uint32_t sector;
        std::uint32_t length;
    };
    Extent find(const std::vector<std::string>& components);
    // `length` bytes from logical sector `sector` on, 2048 bytes at a time.
    std::vector<unsigned char> read(std::uint32_t sector, std::uint32_t length);
    bool read_at(std::uint64_t sector, unsigned char* out, std::uint32_t count);

    std::ifstream stream;
    std::int64_t start = 0;
    std::uint32_t sector_bytes = 0;
    std::uint32_t data_at = 0;
    std::uint32_t root_sector = 0;
    std::uint32_t root_size = 0;
};

}  // namespace ps_disc::detail
