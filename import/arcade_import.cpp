// The player's arcade choice and its import into the "stv" folder.
#include <array>
#include <stdexcept>
#include <string>
#include <system_error>

#include "import/arcade.h"
#include "import/arcade_images.h"
#include "import/file_sync.h"
#include "import/staging.h"

namespace arcade {
namespace {

namespace fs = std::filesystem;
using namespace detail;

// A ZIP whose images were all built and accepted and which did not change
// while that happened, with its stamp and those images: a ZIP replaced
// mid-check proves nothing.
struct Validated {
    Stamp stamp;
    std::shared_ptr<const BuiltImages> images;
};

Validated validated_zip(const fs::path& zip, ZipKind kind) {
    const std::optional<Stamp> before = disc::file_stamp(zip);
    auto built = std::make_shared<BuiltImages>();
    Images& images = built->images;
    if (kind == ZipKind::bios) {
        images[firmware] = read_bios(zip);
        require_image(images[firmware], firmware);
    } else {
        read_game(zip, images, nullptr);
        require_image(images[cartridge], cartridge);
        require_image(images[cabinet], cabinet);
    }
    const std::optional<Stamp> after = disc::file_stamp(zip);
    if (!before || !after || *before != *after) {
        throw std::runtime_error("The ZIP changed during verification. Choose it again.");
    }
    return Validated{*before, std::move(built)};
}

// The images kept from a ZIP's validation, while the ZIP still has the stamp
// it had then; none once it was replaced or touched.
const BuiltImages* kept_images(const fs::path& zip, const std::optional<Stamp>& stamp,
                               const std::shared_ptr<const BuiltImages>& images) {
    if (!images || !stamp || disc::file_stamp(zip) != stamp) return nullptr;
    return images.get();
}

void throw_if_cancelled(const disc::Progress& progress) {
    if (progress.cancel.load()) throw std::runtime_error(disc::import_cancelled);
}

const char* const not_saved = "Cannot save arcade files. Free 25 MB and retry.";

void write_image(const fs::path& path, const Bytes& image) {
    if (!write_image_file(path, image)) throw std::runtime_error(not_saved);
}

}  // namespace

void Files::select(const std::filesystem::path& chosen, ZipKind kind) {
    const fs::file_status status = fs::status(chosen);
    if (!fs::exists(status)) throw std::runtime_error("Location not found.");
    const bool is_folder = fs::is_directory(status);
    const std::optional<ZipKind> named = set_zip_kind(chosen);

    bool as_zip = false;
    if (kind == ZipKind::bios) {
        if (named != ZipKind::bios) throw std::runtime_error("Choose stvbios.zip (Japanese ST-V BIOS).");
        as_zip = true;
    } else if (kind == ZipKind::game) {
        if (named != ZipKind::game) throw std::runtime_error("Choose brannoch.zip (Arcade game).");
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
        if (named == ZipKind::game) {
            Validated zip = validated_zip(chosen, ZipKind::game);
            next.game_stamp = zip.stamp;
            next.game_images = std::move(zip.images);
            next.game_zip = chosen;
        } else if (named == ZipKind::bios) {
            Validated zip = validated_zip(chosen, ZipKind::bios);
            next.bios_stamp = zip.stamp;
            next.bios_images = std::move(zip.images);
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
            const std::optional<ZipKind> entry_kind = set_zip_kind(path);
            if (!entry_kind) continue;
            const bool bios = entry_kind == ZipKind::bios;
            if (!(bios ? next.bios_zip : next.game_zip).empty()) continue;
            std::error_code status_error;
            if (!fs::is_regular_file(fs::status(path, status_error)) || status_error) continue;
            // A companion is a convenience: a bad one is skipped without a word.
            try {
                Validated zip = validated_zip(path, *entry_kind);
                (bios ? next.bios_zip : next.game_zip) = path;
                (bios ? next.bios_stamp : next.game_stamp) = zip.stamp;
                (bios ? next.bios_images : next.game_images) = std::move(zip.images);
            } catch (const std::runtime_error&) {
            }
        }
    }

    if (is_folder && next.game_zip.empty() && next.bios_zip.empty()) {
        throw std::runtime_error("No valid Arcade game or BIOS ZIP found. Keep brannoch.zip and stvbios.zip zipped.");
    }
    *this = std::move(next);
}

void import(const Files& files, const std::filesystem::path& destination, disc::Progress& progress) {
    detail::import(files, destination, progress, disc::system_commit());
}

void detail::import(const Files& files, const std::filesystem::path& destination, disc::Progress& progress,
                    const disc::Commit& commit) {
    // Each row's image, built here or kept from the ZIP's validation; kept
    // images were accepted by their digests then and are not hashed again.
    Images built;
    std::array<const Bytes*, 3> image{&built[cartridge], &built[firmware], &built[cabinet]};
    std::array<bool, 3> proven{};
    if (files.folder.empty()) {
        if (const BuiltImages* kept = kept_images(files.game_zip, files.game_stamp, files.game_images)) {
            image[cartridge] = &kept->images[cartridge];
            image[cabinet] = &kept->images[cabinet];
            proven[cartridge] = proven[cabinet] = true;
        } else {
            read_game(files.game_zip, built, &progress);
        }
        throw_if_cancelled(progress);
        if (const BuiltImages* kept = kept_images(files.bios_zip, files.bios_stamp, files.bios_images)) {
            image[firmware] = &kept->images[firmware];
            proven[firmware] = true;
        } else {
            built[firmware] = read_bios(files.bios_zip);
        }
    } else {
        for (std::size_t row = 0; row < image_rows.size(); ++row) {
            built[row] = read_file(files.folder / image_rows[row].name, image_rows[row].size);
        }
    }

    const fs::path parent = destination.parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    const disc::StagingFolder staging(parent, "arcade-import-");

    // Each image is flushed behind its write, while the next one is checked
    // and written. Declared after the staging folder, so that on every way
    // out the flusher is joined before that folder is removed.
    disc::FlushQueue flusher(commit.flush_file);
    for (std::size_t row = 0; row < image_rows.size(); ++row) {
        throw_if_cancelled(progress);
        if (flusher.failed()) throw std::runtime_error(not_saved);
        if (!proven[row]) require_image(*image[row], row);
        const fs::path staged = staging / image_rows[row].name;
        write_image(staged, *image[row]);
        flusher.add(staged);
        progress.step.store(static_cast<std::int32_t>(row + 1));
    }
    throw_if_cancelled(progress);
    // A rename may replace the player's good image: only with bytes that are
    // on the disk.
    if (!flusher.finish()) throw std::runtime_error(not_saved);
    throw_if_cancelled(progress);

    fs::create_directories(destination);
    for (const ImageRow& row : image_rows) commit.move(staging / row.name, destination / row.name);
    // The new names are made durable before the caller writes its marker
    // beside "stv"; the moves are done, so a failure here loses nothing and
    // the installation is judged by what the folder holds.
    commit.flush_folder(destination);
    commit.flush_folder(destination.parent_path());
}

std::optional<ZipKind> set_zip_kind(const std::filesystem::path& path) {
    const std::string name = lower_ascii(utf8_name(path));
    if (name == bios_zip_name) return ZipKind::bios;
    if (name == game_zip_name) return ZipKind::game;
    return std::nullopt;
}

}  // namespace arcade
