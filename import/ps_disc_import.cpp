// The extra-ship import: three donors read from the player's PlayStation
// disc become the three ship files, which are proven, put on the disk and
// then put into the ship folder through a staging folder beside it.
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/scratch.h"
#include "import/file_sync.h"
#include "import/imra_ship.h"
#include "import/ps_disc.h"
#include "import/ps_disc_reader.h"
#include "import/sha1.h"

namespace fs = std::filesystem;

namespace ps_disc {
namespace detail {
namespace {

const char* const not_saved = "Cannot save the ship files. Check folder access and free space.";

void check_cancel(const disc::Progress& progress) {
    if (progress.cancel.load()) throw std::runtime_error(disc::import_cancelled);
}

Bytes read_donor(Image& image, const ShipTable& table, std::size_t n) {
    const FileData& row = table.donors[n];
    if (!filled(row) || row.size > 0xFFFFFFFFu) return image.file(donor_paths[n], unfilled_donor_limit);
    return image.donor(donor_paths[n], static_cast<std::uint32_t>(row.size), row.sha1);
}

void write_ship_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error(not_saved);
}

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A rename through the commit steps, its failure told by the result.
bool moved(const disc::Commit& commit, const fs::path& from, const fs::path& to) {
    try {
        commit.move(from, to);
        return true;
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

// Puts the staged files over an existing ship folder one by one, each old
// file kept beside it as a ".previous" backup.
void replace_files(const fs::path& staging, const fs::path& destination, const ShipTable& table,
                   const disc::Commit& commit) {
    fs::create_directories(destination);
    for (const char* name : file_names) {
        const fs::path target = destination / name;
        const fs::path staged = staging / name;
        const fs::path backup = destination / (std::string(name) + ".previous");
        std::error_code error;
        if (present(target)) {
            if (!fs::is_regular_file(target, error)) {
                throw std::runtime_error("Cannot replace a ship file. Check the PS1 import folder.");
            }
            if (!moved(commit, target, backup) && present(target)) {
                if (installed(destination, table)) break;
                throw std::runtime_error("Cannot replace the existing ship files. Please retry the import.");
            }
        }
        if (!moved(commit, staged, target) && !present(target)) {
            if (present(backup)) commit.move(backup, target);
            throw std::runtime_error("Cannot save the ship files. Please retry the import.");
        }
    }
    if (!installed(destination, table)) {
        throw std::runtime_error("Could not finish saving the ship files. Please retry the import.");
    }
}

}  // namespace

void import(const fs::path& source, const fs::path& destination, const ShipTable& table, disc::Progress& progress,
            const std::function<std::uint32_t()>& draw, const disc::Commit& commit,
            const std::function<void(const fs::path&)>& staged) {
    Image image(data_track(source));
    check_cancel(progress);

    std::array<Bytes, 3> files;
    files[0] = build_imra(read_donor(image, table, 0));
    progress.step.exchange(1);
    check_cancel(progress);
    files[1] = build_web(read_donor(image, table, 1));
    progress.step.exchange(2);
    check_cancel(progress);
    files[2] = build_select(read_donor(image, table, 2), table.select);

    const fs::path parent = destination.parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    // A name that exists already ends the import: the player is asked to
    // retry. A folder that a starting launcher's clean-up took between its
    // creation and the claim gives way to a new number instead, as every
    // other staging folder does: that race is nothing the player did, and a
    // failure for it would only make them start the import again. The
    // folder is held while the import runs, so a launcher starting meanwhile
    // leaves it, and it goes on every way out, success included; one a
    // killed launcher left goes at the next start.
    setup::ScratchFolder held(
        parent, [&] { return "ps1-import-" + std::to_string(draw()); },
        {.exists = [](const fs::path&) { throw std::runtime_error("Please retry the PS1 import."); },
         .created = staged});
    const fs::path staging = held.path();

    for (std::size_t i = 0; i < files.size(); ++i) write_ship_file(staging / file_names[i], files[i]);
    if (!installed(staging, table))
        throw std::runtime_error("The extracted Imra files did not match the supported disc.");
    // Every renamed name must point at bytes the disk has: otherwise a power
    // cut could leave empty ship files, or take the player's good ones in
    // exchange for new ones that never reached the disk.
    for (const char* name : file_names) {
        if (!commit.flush_file(staging / name)) throw std::runtime_error(not_saved);
    }
    // The last point to stop (the wait for the disk may have been long): the
    // ship folder is still untouched.
    check_cancel(progress);

    if (moved(commit, staging, destination)) {
        // The whole folder became the ship folder, its lock file with it. A
        // kill before the removal leaves that file, which the next start's
        // clean-up takes once no import holds it (base/scratch.h).
        held.keep();
        std::error_code error;
        fs::remove(destination / ".lock", error);
    } else if (installed(destination, table)) {
        // Already the supported files: nothing was changed.
        progress.step.exchange(3);
        return;
    } else {
        replace_files(staging, destination, table, commit);
    }
    // The names are made durable before the import reports the ship as
    // installed. The moves are done, so a failed folder flush loses no data
    // now, and the ship is judged by what the folder holds: not an error.
    commit.flush_folder(destination);
    commit.flush_folder(destination.parent_path());
    progress.step.exchange(3);
}

void import(const fs::path& source, const fs::path& destination, const ShipTable& table, disc::Progress& progress,
            const std::function<std::uint32_t()>& draw) {
    import(source, destination, table, progress, draw, disc::system_commit());
}

bool installed(const fs::path& folder, const ShipTable& table) {
    try {
        for (std::size_t i = 0; i < file_names.size(); ++i) {
            const FileData& row = table.files[i];
            if (!filled(row)) return false;
            const fs::path path = folder / file_names[i];
            std::error_code error;
            if (!fs::is_regular_file(path, error) || fs::file_size(path, error) != row.size || error) return false;
            std::ifstream in(path, std::ios::binary);
            Bytes bytes(static_cast<std::size_t>(row.size));
            if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
                return false;
            if (!digest_matches(disc::sha1(bytes.data(), bytes.size()), row.sha1)) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace detail

bool recognizes(const fs::path& path) {
    try {
        const std::string extension = detail::lowered_extension(path);
        if (extension.size() != 4) return false;
        if (extension == ".iso") return true;
        if (extension != ".cue" && extension != ".bin") return false;
        detail::Image image(detail::data_track(path));
        const std::vector<unsigned char> descriptor = image.descriptor();
        return std::string_view(reinterpret_cast<const char*>(descriptor.data()) + 8, 11) == "PLAYSTATION";
    } catch (...) {
        return false;
    }
}

void import(const fs::path& source, const fs::path& destination, disc::Progress& progress) {
    std::random_device random;
    detail::import(source, destination, ship_table, progress,
                   [&random] { return static_cast<std::uint32_t>(random()); });
}

bool installed(const fs::path& folder) { return detail::installed(folder, ship_table); }

}  // namespace ps_disc
