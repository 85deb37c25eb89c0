// The Saturn image with the extra ship: the disc's data track as plain
// 2048-byte sectors with the ship's pixel cells and colours written over it,
// the game's patch line, and a CUE sheet that plays the disc's own audio.
#include "import/saturn_imra.h"

#include <array>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/scratch.h"
#include "base/whole_file.h"
#include "import/file_stamp.h"
#include "import/file_sync.h"
#include "import/ps_disc.h"
#include "import/saturn_disc.h"

namespace fs = std::filesystem;

namespace imra {
namespace {

constexpr std::uint64_t raw_sector = 2352;
constexpr std::uint64_t user_data = 2048;
constexpr std::uint64_t cells_size = 128000;
constexpr std::uint64_t colours_size = 30;
// The first two are sectors (the cells go 640 bytes into each), the last two
// bytes after 0x91000 (the colours).
constexpr std::array<std::uint32_t, 4> patch_table{2983, 3046, 6950, 7014};
constexpr std::uint64_t shot_patterns = 535692;
// The end of the last patch: a shorter data track cannot hold the image.
constexpr std::uint64_t image_minimum = 3046 * user_data + 640 + cells_size;

const char* const cannot_copy = "Cannot copy the Saturn data track.";

// The extra ship's files are a few hundred KiB; a larger one was not proven.
constexpr std::uint64_t ship_file_limit = 1 << 20;

std::vector<char> read_ship_file(const fs::path& path) {
    const setup::WholeFile file = setup::read_whole_file(path, ship_file_limit);
    if (!file) throw std::runtime_error("Cannot read ship data.");
    return std::vector<char>(file.bytes.begin(), file.bytes.end());
}

// One line per input: its size and last-write time. The image is current
// only for exactly these files; sizes alone miss a re-imported track.
std::string input_stamps(const fs::path& data) {
    std::string text;
    for (const fs::path& input : {data / "disc" / "track01.bin", data / "disc" / "game.cue",
                                  data / "ps1-imra" / "imra.bin", data / "ps1-imra" / "imra-web.bin"}) {
        const auto stamp = disc::file_stamp(input);
        if (!stamp) throw std::runtime_error("Missing Saturn disc or Imra ship files.");
        text += std::to_string(stamp->first) + " " + std::to_string(stamp->second) + "\n";
    }
    return text;
}

bool regular_of_size(const fs::path& path, std::uint64_t minimum, std::uint64_t exact = 0) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return false;
    return exact ? size == exact : size >= minimum;
}

}  // namespace

namespace detail {

bool up_to_date(const fs::path& out, std::uint64_t image_size, const std::string& stamps) {
    if (!regular_of_size(out / "imra.iso", 0, image_size) || !regular_of_size(out / "game.cue", 1) ||
        !regular_of_size(out / "tables.txt", 1)) {
        return false;
    }
    // Anything longer than the stamps cannot match them.
    const setup::WholeFile saved = setup::read_whole_file(out / "inputs.txt", stamps.size());
    return saved && saved.bytes == stamps;
}

}  // namespace detail

namespace {

void copy_track(const fs::path& track, const fs::path& image, std::uint64_t image_size, disc::Progress& progress) {
    std::ifstream in(track, std::ios::binary);
    std::ofstream out(image, std::ios::binary | std::ios::trunc);
    std::array<char, raw_sector> sector{};
    for (;;) {
        in.read(sector.data(), sector.size());
        if (in.gcount() != static_cast<std::streamsize>(sector.size())) break;
        if (progress.cancel.load()) throw std::runtime_error(disc::import_cancelled);
        out.write(sector.data() + 16, user_data);
    }
    // Complete only when the track ended exactly at a sector boundary and
    // every sector arrived.
    const bool whole = in.gcount() == 0 && in.eof() && !in.bad();
    if (!whole || !out || static_cast<std::uint64_t>(out.tellp()) != image_size) throw std::runtime_error(cannot_copy);
}

void patch(const fs::path& image, const std::vector<char>& ship) {
    std::fstream out(image, std::ios::binary | std::ios::in | std::ios::out);
    for (std::size_t i = 0; i < patch_table.size(); ++i) {
        const bool cells = i < 2;
        const std::uint64_t offset = cells ? patch_table[i] * user_data + 640 : patch_table[i] + 0x91000u;
        out.seekp(static_cast<std::streamoff>(offset));
        if (cells) {
            out.write(ship.data(), cells_size);
        } else {
            out.write(ship.data() + cells_size, colours_size);
        }
    }
    out.close();
    if (!out) throw std::runtime_error("Could not save the Saturn ship image.");
}

std::string hex(const char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

}  // namespace

namespace detail {

void write_layout(const fs::path& data, const fs::path& staging, const std::array<char, 32>& shots,
                  const std::vector<char>& web) {
    // Text mode, like the sheet below: the game program reads both as text
    // files, so on Windows every line ends in a carriage return and a line feed.
    std::ofstream tables(staging / "tables.txt", std::ios::trunc);
    tables << "ZEP:0606D0F0=0000000100000002,ZEP:0606D104=0009,ZEP:0606D10C=0001,ZEP:0606B0EC=0480,ZEP:06073C6C="
           << hex(shots.data(), shots.size()) << ",ZEP:41001000=" << hex(web.data(), web.size()) << '\n';

    std::ifstream in(data / "disc" / "game.cue");
    std::ofstream cue(staging / "game.cue", std::ios::trunc);
    for (std::string line; std::getline(in, line);) {
        if (line == "FILE \"track01.bin\" BINARY") {
            cue << "FILE \"imra.iso\" BINARY\n";
        } else if (line.rfind("FILE \"track", 0) == 0) {
            cue << line.substr(0, 6) << "../disc/" << line.substr(6) << '\n';
        } else if (line == "  TRACK 01 MODE1/2352") {
            cue << "  TRACK 01 MODE1/2048\n";
        } else {
            cue << line << '\n';
        }
    }
    const bool read_whole = in.eof() && !in.bad();
    tables.close();
    cue.close();
    if (!read_whole || !tables || !cue) throw std::runtime_error("Could not save the Saturn ship layout.");
}

std::uint64_t image_size(std::uint64_t track_bytes) {
    const std::uint64_t size = track_bytes / raw_sector * user_data;
    // The patches must land inside the image, or it would grow past its size
    // and be rebuilt on every start.
    if (size < image_minimum) throw std::runtime_error(cannot_copy);
    return size;
}

void prepare_saturn(const fs::path& data, disc::Progress& progress, const std::function<std::uint32_t()>& draw,
                    const disc::Commit& commit) {
    const fs::path ship = data / "ps1-imra";
    const fs::path disc_folder = data / "disc";
    const fs::path out = data / "saturn-imra";
    if (!ps_disc::installed(ship) || !disc::installed(disc_folder)) {
        throw std::runtime_error("Missing Saturn disc or Imra ship files.");
    }
    const std::uint64_t image_bytes = image_size(fs::file_size(disc_folder / "track01.bin"));
    const std::string stamps = input_stamps(data);
    if (up_to_date(out, image_bytes, stamps)) return;

    fs::create_directories(out);
    // One try, held while it lives (a launcher starting meanwhile leaves it)
    // and removed on every way out; one a killed launcher left goes at the
    // next start.
    bool named = false;
    const setup::ScratchFolder held(out, [&] {
        if (named) throw std::runtime_error("Could not stage the Saturn ship.");
        named = true;
        return std::to_string(draw());
    });
    const fs::path& staging = held.path();

    copy_track(disc_folder / "track01.bin", staging / "imra.iso", image_bytes, progress);
    const std::vector<char> cells = read_ship_file(ship / "imra.bin");
    const std::vector<char> web = read_ship_file(ship / "imra-web.bin");
    // The ship file may have changed since it was proven: never patch from
    // past its end.
    if (cells.size() < cells_size + colours_size) throw std::runtime_error("Cannot read ship data.");
    patch(staging / "imra.iso", cells);

    std::array<char, 32> shots{};
    {
        std::ifstream image(staging / "imra.iso", std::ios::binary);
        image.seekg(static_cast<std::streamoff>(shot_patterns));
        image.read(shots.data(), shots.size());
        if (image.gcount() != static_cast<std::streamsize>(shots.size())) {
            throw std::runtime_error("Missing Saturn shot patterns.");
        }
    }
    write_layout(data, staging, shots, web);
    {
        std::ofstream inputs(staging / "inputs.txt", std::ios::binary | std::ios::trunc);
        inputs << stamps;
        inputs.close();
        if (!inputs) throw std::runtime_error("Could not save the Saturn ship layout.");
    }

    // The stamps go last: a set interrupted while moving is never current.
    const std::array<const char*, 4> names{"imra.iso", "tables.txt", "game.cue", "inputs.txt"};
    // Every file's bytes reach the disk before its name replaces the older
    // set's, so a power cut never leaves a current-looking set of empty files.
    for (const char* name : names) {
        if (!commit.flush_file(staging / name)) {
            throw std::runtime_error(std::string_view(name) == "imra.iso" ? "Could not save the Saturn ship image."
                                                                          : "Could not save the Saturn ship layout.");
        }
    }
    if (progress.cancel.load()) throw std::runtime_error(disc::import_cancelled);

    for (const char* name : names) commit.move(staging / name, out / name);
    // The names are durable before the game is started with them. A failed
    // folder flush loses nothing now: the files are in place, and a set lost
    // to a power cut is rebuilt by the next start.
    commit.flush_folder(out);
    commit.flush_folder(data);
}

void prepare_saturn(const fs::path& data, disc::Progress& progress, const std::function<std::uint32_t()>& draw) {
    prepare_saturn(data, progress, draw, disc::system_commit());
}

}  // namespace detail

void prepare_saturn(const fs::path& data, disc::Progress& progress) {
    std::random_device random;
    detail::prepare_saturn(data, progress, [&random] { return static_cast<std::uint32_t>(random()); });
}

}  // namespace imra
