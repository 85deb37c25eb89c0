#pragma once
// The arcade (ST-V) importer as the launcher sees it.
//
// The player supplies the ST-V BIOS ZIP "stvbios.zip" and the game ZIP
// "brannoch.zip" (or points at an already installed arcade folder). The
// importer builds "cartridge.bin", "firmware.bin" and "cabinet.bin" from
// them, accepts each only by size and SHA-1 digest, and puts them into the
// "stv" folder of the data folder, where the arcade edition reads them.
//
// Failures the player can act on are std::runtime_error whose what() is the
// final English sentence; file-system failures that are not turned into a
// sentence leave as std::filesystem::filesystem_error.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "import/file_stamp.h"
#include "import/progress.h"

namespace arcade {

// Size in bytes and last-write time (nanoseconds of the file clock). Equal
// stamps mean the file is taken to be unchanged.
using Stamp = disc::FileStamp;

// What the player said they chose.
enum class ZipKind : std::uint32_t {
    any = 0,   // a folder or either ZIP; the file name decides
    bios = 1,  // must be named "stvbios.zip"
    game = 2,  // must be named "brannoch.zip"
};

// The file names of the set's two ZIPs, in lower case.
inline constexpr std::string_view bios_zip_name = "stvbios.zip";
inline constexpr std::string_view game_zip_name = "brannoch.zip";

// Which of the two set ZIPs the path's file name names, with ASCII letters
// compared without case (other bytes, UTF-8 included, as they are): `bios`,
// `game`, or none for any other name. Looks at the name only.
std::optional<ZipKind> set_zip_kind(const std::filesystem::path& path);

// Images built from one chosen ZIP and accepted by their digests
// (import/arcade_images.h).
struct BuiltImages;

// The arcade choice the launcher keeps between picks. A ZIP path is stored
// only once its images were built in memory and accepted, together with the
// stamp it had then; an empty path means not chosen.
struct Files {
    std::filesystem::path game_zip;
    std::filesystem::path bios_zip;
    std::filesystem::path folder;  // an installed arcade folder used as the source
    std::optional<Stamp> game_stamp;
    std::optional<Stamp> bios_stamp;
    // The images built from each ZIP when it was validated. The import takes
    // them as they are while the ZIP still has the stamp above, rather than
    // reading, building and hashing the ZIP a second time. Shared and never
    // changed, so copies of a choice cost nothing.
    std::shared_ptr<const BuiltImages> game_images;
    std::shared_ptr<const BuiltImages> bios_images;

    // Validates `chosen` and records it; a valid companion ZIP lying beside a
    // chosen ZIP (or inside a chosen folder) fills the other slot as well.
    // Choosing a ZIP, or a folder that is not installed arcade data, clears
    // `folder`. Throws with the player's sentence and leaves the choice
    // unchanged on any failure. Slow: builds the images of every ZIP it
    // validates. Runs on the import task's thread.
    void select(const std::filesystem::path& chosen, ZipKind kind);

    bool operator==(const Files&) const = default;
};

// Builds the three images from `files` (its folder when set, else both of
// its ZIPs; a ZIP whose stamp still matches gives the images kept from its
// validation, already checked), checks them, writes them into a staging folder beside
// `destination` and moves them into `destination`, creating it if needed.
// Stores the number of images written (1 to 3) into `progress.step` and
// honours `progress.cancel` with "Import cancelled."; on any failure before
// the moves `destination` is untouched and no staging folder stays behind.
// Each image is flushed to the storage device before its move, and
// `destination` and its parent folder after the moves, so a marker written
// after the return never outlives the images in a power cut.
// Runs on the import task's thread.
void import(const Files& files, const std::filesystem::path& destination, disc::Progress& progress);

// True when `folder` holds the three images, each of exactly its expected
// size. Reads no content; never throws.
bool installed(const std::filesystem::path& folder);

// True when installed() holds and each image, read whole, has its expected
// SHA-1 digest. Reads about 19 MB on the calling thread; never throws.
bool verified(const std::filesystem::path& folder);

// The stamps of "cartridge.bin", "firmware.bin" and "cabinet.bin", in that
// order; empty when one is not a regular file of its expected size or its
// size or time cannot be read. Reads no content; never throws.
std::optional<std::vector<Stamp>> installed_stamp(const std::filesystem::path& folder);

}  // namespace arcade
