// The player's arcade choice and its import into the "stv" folder.
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "import/arcade.h"
#include "import/arcade_images.h"

namespace arcade {
namespace {

namespace fs = std::filesystem;
using namespace detail;

constexpr const char* bios_name = "stvbios.zip";
constexpr const char* game_name = "brannoch.zip";

// The stamp of a ZIP whose images were all built and accepted and which did
// not change while that happened: a ZIP replaced mid-check proves nothing.
Stamp stamped_zip(const fs::path& zip, ZipKind kind) {
    const std::optional<Stamp> before = disc::file_stamp(zip);
    if (kind == ZipKind::bios) {
        require_image(read_bios(zip), firmware);
    } else {
        Images images;
        read_game(zip, images, nullptr);
        require_image(images[cartridge], cartridge);
        require_image(images[cabinet], cabinet);
    }
    const std::optional<Stamp> after = disc::file_stamp(zip);
    if (!before || !after || *before != *after) {
        throw std::runtime_error("The ZIP changed during verification. Choose it again.");
    }
    return *before;
}

// Removes the staging folder on every exit; a leftover must never fail the import.
struct StagingGuard {
    fs::path folder;
    ~StagingGuard() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

fs::path create_staging(const fs::path& parent) {
    std::random_device random;
    for (;;) {
        const std::uint32_t number = static_cast<std::uint32_t>(random());
        fs::path folder = parent / ("arcade-import-" + std::to_string(number));
        if (fs::create_directory(folder)) return folder;
    }
}

void throw_if_cancelled(const disc::Progress& progress) {
    if (progress.cancel.load()) throw std::runtime_error("Import cancelled.");
}

void write_image(const fs::path& path, const Bytes& image) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) throw std::runtime_error("Cannot save arcade files. Free 25 MB and retry.");
}

}  // namespace

void Files::select(const std::filesystem::path& chosen, ZipKind kind) {
    const fs::file_status status = fs::status(chosen);
    if (!fs::exists(status)) throw std::runtime_error("Location not found.");
    const bool is_folder = fs::is_directory(status);
    const std::string name = lower_ascii(utf8_name(chosen));

    bool as_zip = false;
    if (kind == ZipKind::bios) {
        if (name != bios_name) throw std::runtime_error("Choose stvbios.zip (Japanese ST-V BIOS).");
        as_zip = true;
    } else if (kind == ZipKind::game) {
        if (name != game_name) throw std::runtime_error("Choose brannoch.zip (Arcade game).");
        as_zip = true;
    } else if (is_folder) {
        if (installed(chosen)) {
            folder = chosen;
            return;
        }
    } else {
        as_zip = true;
    }

    // Everything below works on a copy, so a failure leaves the choice as it was.
    Files next = *this;
    next.folder.clear();
    if (as_zip) {
        const std::runtime_error not_a_set_zip("Choose brannoch.zip (game ROM) or stvbios.zip (Japanese BIOS).");
        if (!fs::is_regular_file(status)) throw not_a_set_zip;
        if (name == game_name) {
            next.game_stamp = stamped_zip(chosen, ZipKind::game);
            next.game_zip = chosen;
        } else if (name == bios_name) {
            next.bios_stamp = stamped_zip(chosen, ZipKind::bios);
            next.bios_zip = chosen;
        } else {
            throw not_a_set_zip;
        }
    }

    if (next.game_zip.empty() || next.bios_zip.empty()) {
        fs::path search = is_folder ? chosen : chosen.parent_path();
        if (search.empty()) search = ".";
        std::error_code error;
        fs::directory_iterator entries(search, error);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            if (!next.game_zip.empty() && !next.bios_zip.empty()) break;
            const fs::path& path = entries->path();
            const std::string entry_name = lower_ascii(utf8_name(path));
            const bool bios = entry_name == bios_name;
            if (!bios && entry_name != game_name) continue;
            if (!(bios ? next.bios_zip : next.game_zip).empty()) continue;
            std::error_code status_error;
            if (!fs::is_regular_file(fs::status(path, status_error)) || status_error) continue;
            // A companion is a convenience: a bad one is skipped without a word.
            try {
                const Stamp stamp = stamped_zip(path, bios ? ZipKind::bios : ZipKind::game);
                (bios ? next.bios_zip : next.game_zip) = path;
                (bios ? next.bios_stamp : next.game_stamp) = stamp;
            } catch (const std::runtime_error&) {
            }
        }
    }

    if (is_folder && next.game_zip.empty() && next.bios_zip.empty()) {
        throw std::runtime_error(
            "No valid Arcade game or BIOS ZIP found. Keep brannoch.zip and stvbios.zip zipped.");
    }
    *this = std::move(next);
}

void import(const Files& files, const std::filesystem::path& destination, disc::Progress& progress) {
    Images images;
    if (files.folder.empty()) {
        read_game(files.game_zip, images, &progress);
        throw_if_cancelled(progress);
        images[firmware] = read_bios(files.bios_zip);
    } else {
        for (std::size_t row = 0; row < image_rows.size(); ++row) {
            images[row] = read_file(files.folder / image_rows[row].name, image_rows[row].size);
        }
    }

    const fs::path parent = destination.parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    const StagingGuard staging{create_staging(parent)};

    for (std::size_t row = 0; row < image_rows.size(); ++row) {
        throw_if_cancelled(progress);
        require_image(images[row], row);
        write_image(staging.folder / image_rows[row].name, images[row]);
        progress.step.store(static_cast<std::int32_t>(row + 1));
    }
    throw_if_cancelled(progress);

    fs::create_directories(destination);
    for (const ImageRow& row : image_rows) fs::rename(staging.folder / row.name, destination / row.name);
}

}  // namespace arcade
