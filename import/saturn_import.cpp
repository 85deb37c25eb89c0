// The Saturn disc import: finds the 52 tracks among the player's files by
// size, proves each by its SHA-1 while copying it into a staging folder, and
// moves the complete set into the "disc" folder.
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "import/saturn_disc.h"
#include "import/saturn_tracks.h"
#include "import/sha1.h"

namespace fs = std::filesystem;

namespace disc {
namespace {

// Removes the staging folder on every way out of the import, success
// included; errors are ignored because nothing can be done about them there.
class Scratch {
public:
    explicit Scratch(fs::path folder) : path(std::move(folder)) {}
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

private:
    fs::path path;
};

std::string lowered_extension(const fs::path& path) {
    const auto utf8 = path.extension().u8string();
    std::string text(utf8.begin(), utf8.end());
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool is_track_extension(const std::string& extension) { return extension == ".bin" || extension == ".img"; }

// Track files of one folder, in the order the file system lists them; no
// sub-folders. Links and entries of untold kind count when they lead to a
// regular file.
std::vector<fs::path> scan(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!is_track_extension(lowered_extension(entry.path()))) continue;
        if (entry.is_regular_file()) found.push_back(entry.path());
    }
    return found;
}

}  // namespace

namespace detail {

std::string copy_hash(std::istream& in, std::uint64_t count, const fs::path& out_path, Progress& progress) {
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    const auto buffer = std::make_unique<char[]>(chunk_size);
    Sha1 sha;
    std::uint64_t remaining = count;
    while (remaining > 0) {
        if (progress.cancel.load()) throw std::runtime_error("Import cancelled. Your original files are safe.");
        const auto n = static_cast<std::streamsize>(remaining < chunk_size ? remaining : chunk_size);
        in.read(buffer.get(), n);
        if (in.gcount() != n) {
            throw std::runtime_error(
                "A disc file could not be read. Copy the original files to this computer and try again.");
        }
        if (!out.write(buffer.get(), n)) {
            throw std::runtime_error("There is not enough writable space for the game. Free 650 MB and try again.");
        }
        sha.update(buffer.get(), static_cast<std::uint64_t>(n));
        progress.done.fetch_add(static_cast<std::uint64_t>(n));
        remaining -= static_cast<std::uint64_t>(n);
    }
    out.close();
    if (!out) {
        throw std::runtime_error("The game files could not be saved. Check the available storage and try again.");
    }
    return sha.finish();
}

fs::path create_staging(const fs::path& parent, const std::function<std::uint32_t()>& draw) {
    for (;;) {
        fs::path folder = parent / ("import-" + std::to_string(draw()));
        if (fs::create_directory(folder)) return folder;
    }
}

void import(const fs::path& source, const fs::path& dest_path, const Table& table, Progress& progress) {
    // 1-3: what was chosen.
    const fs::file_status status = fs::status(source);
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::none) {
        throw std::runtime_error("Location not found. Choose your game folder.");
    }
    const bool folder = fs::is_directory(status);
    const std::string extension = lowered_extension(source);
    if (!folder && extension != ".cue" && !is_track_extension(extension)) {
        throw std::runtime_error("Choose Saturn BIN tracks, or select ST-V Arcade for arcade ZIPs.");
    }

    // 4: the progress bar counts the whole disc.
    const std::uint64_t total = total_size(table);
    const std::uint64_t whole_image = image_size(table);
    progress.total.store(0);
    progress.done.store(0);
    progress.total.store(total);

    // 5-6: candidates. A chosen image of exactly the disc's size stands alone;
    // a chosen track or sheet stands for its folder (a sheet is never read).
    std::vector<fs::path> candidates;
    if (folder) {
        candidates = scan(source);
    } else if (extension != ".cue" && whole_image != 0 && fs::file_size(source) == whole_image) {
        candidates.push_back(source);
    } else {
        fs::path parent = source.parent_path();
        candidates = scan(parent.empty() ? fs::path(".") : parent);
    }
    if (candidates.empty()) throw std::runtime_error("No BIN tracks here. Choose the extracted Saturn folder.");

    // 7-8: the staging folder lies beside the destination, so the finished
    // tracks reach it by rename rather than by a second copy.
    const fs::path dest = dest_path.has_filename() ? dest_path : dest_path.parent_path();
    fs::path parent = dest.parent_path();
    if (parent.empty()) parent = ".";
    fs::create_directories(parent);
    std::random_device random;
    const fs::path staging = create_staging(parent, [&random] { return static_cast<std::uint32_t>(random()); });
    const Scratch scratch(staging);
    const fs::path candidate = staging / "candidate";

    // 9: visit the candidates until the disc is complete.
    std::bitset<53> found;
    int accepted = 0;
    std::uint64_t confirmed = 0;
    const auto accept = [&](const Track& row) {
        fs::rename(candidate, staging / name(row.number));
        found.set(static_cast<std::size_t>(row.number));
        ++accepted;
        confirmed += row.size;
        progress.step.store(accepted);
    };
    for (const fs::path& path : candidates) {
        if (accepted == track_count) break;
        const std::uint64_t size = fs::file_size(path);
        std::ifstream in(path, std::ios::binary);
        if (whole_image != 0 && size == whole_image) {
            for (const Track& row : table) {
                if (found.test(static_cast<std::size_t>(row.number))) {
                    in.seekg(static_cast<std::streamoff>(row.size), std::ios::cur);
                    continue;
                }
                // A rejected copy gives its bytes back, so `done` never
                // passes `total`.
                progress.done.store(confirmed);
                const std::string digest = copy_hash(in, row.size, candidate, progress);
                if (!digest_matches(digest, row.sha1)) break;
                accept(row);
            }
        } else {
            const auto row = match_loose(table, size, found);
            if (!row) continue;
            progress.done.store(confirmed);
            const std::string digest = copy_hash(in, size, candidate, progress);
            for (const Track& match : table) {
                if (!digest_matches(digest, match.sha1)) continue;
                if (!found.test(static_cast<std::size_t>(match.number))) accept(match);
                break;
            }
        }
    }

    // 10: an incomplete disc names the first track the player should look for.
    if (accepted == 0) {
        throw std::runtime_error(
            "This copy does not match the Japanese Rev A Saturn disc. Choose Brannoch, disc version 2.000.");
    }
    if (accepted < track_count) {
        int missing = 1;
        while (found.test(static_cast<std::size_t>(missing))) ++missing;
        throw std::runtime_error("Found " + std::to_string(accepted) + " of 52 tracks. Track " +
                                 std::to_string(missing) +
                                 " is missing or different. Keep every original track together and choose the "
                                 "folder again.");
    }
    if (progress.cancel.load()) throw std::runtime_error("Import cancelled.");

    // 12: the sheet the game program is started with.
    {
        const std::string text = cue_text();
        std::ofstream cue(staging / "game.cue", std::ios::binary | std::ios::trunc);
        cue.write(text.data(), static_cast<std::streamsize>(text.size()));
        cue.close();
        if (!cue) throw std::runtime_error("Could not save the disc information.");
    }

    // 13: only now is the installed disc touched. Each rename replaces its
    // namesake; files of other names in the folder stay. The sheet goes last,
    // once every track it names is in place.
    fs::create_directories(dest);
    for (const Track& row : table) fs::rename(staging / name(row.number), dest / name(row.number));
    fs::rename(staging / "game.cue", dest / "game.cue");
}

}  // namespace detail

void import(const fs::path& source, const fs::path& dest, Progress& progress) {
    detail::import(source, dest, detail::tracks(), progress);
}

}  // namespace disc
