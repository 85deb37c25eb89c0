#pragma once
// Inside of the arcade importer: the image table, the ZIP reading and the
// image builders. Only import/arcade_*.cpp and their tests include this; the
// rest of the launcher goes through import/arcade.h.
//
// Every failure is a std::runtime_error whose what() is the player's final
// English sentence. Nothing here but `import` writes to disk or keeps shared
// state, so the functions may run on the import task's thread and on the
// interface thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8_text.h"
#include "import/arcade.h"
#include "import/file_sync.h"
#include "import/progress.h"

namespace arcade {

// Expected SHA-1 digests (40 lowercase hexadecimal digits) of "cartridge.bin",
// "firmware.bin" and "cabinet.bin", in that order. They belong to the one
// supported ROM set, so they live in a data table linked as a choice: the
// shipped launcher links tables/shipped/arcade_images.cpp, tests link
// tables/test/arcade_images.cpp (digests of the synthetic fixture set).
// A digest that is not 40 lowercase hexadecimal digits accepts no image.
extern const std::array<std::string_view, 3> image_digests;

namespace detail {

// Memory for images and chips (import/arcade_storage_<system>.cpp). Every
// page of a fresh 18 MiB image costs a page fault on its first touch, which
// on some machines takes longer than inflating the page's bytes; so a large
// block is placed where the system can back it with large pages, and it
// starts on a page boundary so that it can be written to disk directly.
// Throws std::bad_alloc like operator new.
void* allocate_image_memory(std::size_t size);
void release_image_memory(void* memory, std::size_t size) noexcept;

template <class T>
struct ImageAllocator {
    using value_type = T;
    ImageAllocator() = default;
    template <class U>
    ImageAllocator(const ImageAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(allocate_image_memory(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { release_image_memory(memory, count * sizeof(T)); }
    template <class U>
    bool operator==(const ImageAllocator<U>&) const noexcept {
        return true;
    }
};

using Bytes = std::vector<std::uint8_t, ImageAllocator<std::uint8_t>>;
// Cartridge, firmware and cabinet, indexed like `image_rows`.
using Images = std::array<Bytes, 3>;

struct ImageRow {
    std::string_view name;  // file name inside the "stv" folder
    std::uint64_t size;     // exact size in bytes
};

inline constexpr std::size_t cartridge = 0;
inline constexpr std::size_t firmware = 1;
inline constexpr std::size_t cabinet = 2;

// Always walked in this order: it is the write order of the import and the
// meaning of its step numbers.
inline constexpr std::array<ImageRow, 3> image_rows{{
    {"cartridge.bin", 18874368},
    {"firmware.bin", 524288},
    {"cabinet.bin", 128},
}};

// A ZIP is read whole into memory; larger files are refused before reading.
inline constexpr std::uint64_t zip_limit = 134217728;

// The whole file, which must hold 1 to `limit` bytes; else
// "Cannot read <file name>.". The size is checked before anything is read.
Bytes read_file(const std::filesystem::path& path, std::uint64_t limit);

// "firmware.bin" built from a BIOS ZIP.
Bytes read_bios(const std::filesystem::path& zip);

// Builds the cartridge into images[cartridge] and the cabinet into
// images[cabinet] from a game ZIP; images[firmware] is not touched. When
// `progress` is given only its cancel flag is read, before each of the four
// large chips ("Import cancelled.").
void read_game(const std::filesystem::path& zip, Images& images, disc::Progress* progress);

// Creates or empties `path` and writes `image` into it whole; false when
// that failed (a full disk, say). Writes past the page cache where the
// system and the file system allow it: the import flushes the file at once,
// so a copy kept in memory would only cost the time of making it.
bool write_image_file(const std::filesystem::path& path, const Bytes& image);

// Returns when `image` has the size and digest of row `row`, else throws the
// row's sentence ("Choose the Japanese ST-V BIOS." for the firmware,
// "Choose the original brannoch arcade set." otherwise).
void require_image(const Bytes& image, std::size_t row);

// True only when `expected` is a well-formed digest equal to `actual`, so an
// unfilled (empty) table entry never accepts anything.
bool digest_matches(std::string_view actual, std::string_view expected);

// The 128-byte cabinet settings memory derived from the program chip as
// stored in the ZIP (at least 0xF50 bytes).
Bytes cabinet_image(const Bytes& program);
// The same from the program chip's bytes wherever they lie.
Bytes cabinet_image(const std::uint8_t* program);

// The path's last component in UTF-8, as the player's messages name files.
std::string utf8_name(const std::filesystem::path& path);

using setup::lower_ascii;

// `installed` against the given digest table: false while any digest is
// unfilled, else true when the three images have their sizes.
bool installed(const std::filesystem::path& folder, const std::array<std::string_view, 3>& digests);

// `arcade::import` through the given steps (import/file_sync.h): each image
// is flushed before its move, the destination and its parent folder after
// the moves. A flush that fails before the moves fails the import with
// "Cannot save arcade files. Free 25 MB and retry.".
void import(const Files& files, const std::filesystem::path& destination, disc::Progress& progress,
            const disc::Commit& commit);

}  // namespace detail

// The images one ZIP gave when it was validated: the firmware of a BIOS ZIP,
// the cartridge and the cabinet of a game ZIP; the other rows stay empty.
struct BuiltImages {
    detail::Images images;
};

}  // namespace arcade
