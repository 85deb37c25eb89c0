// Reading the player's arcade ZIPs in memory and building the three images
// the arcade edition loads, byte for byte in the layouts it expects.
#include "import/arcade_images.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "import/sha1.h"

namespace arcade::detail {
namespace {

namespace fs = std::filesystem;

struct ArchiveCloser {
    // Read-only archive: nothing to write back, so discard rather than close.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// One ZIP archive held wholly in memory. The archive reads from `bytes`, so it
// is declared after them and therefore released before them.
class Zip {
public:
    explicit Zip(const fs::path& path) : bytes(read_file(path, zip_limit)) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        zip_error_fini(&error);
        if (!opened) {
            // The source belongs to the archive only once opening succeeded.
            if (source) zip_source_free(source);
            throw std::runtime_error("Invalid ZIP: " + utf8_name(path));
        }
        archive.reset(opened);
    }

    // The uncompressed bytes of the one entry whose lower-case base name is
    // `name` (given in lower case).
    Bytes chip(std::string_view name, std::uint64_t size) const {
        const zip_uint64_t entry = find(name, size);
        Bytes out(size);
        inflate(entry, name, out.data(), size);
        return out;
    }

    // The same bytes inflated straight into `out`, where the image wants
    // them, instead of into a buffer of their own that would be copied.
    void chip_into(std::string_view name, std::uint64_t size, std::uint8_t* out) const {
        inflate(find(name, size), name, out, size);
    }

private:
    // The index of the one entry whose lower-case base name is `name`.
    // Every entry's declared size is checked before anything is inflated, so
    // a forged entry cannot make us allocate or inflate more than the chip's
    // own size.
    zip_uint64_t find(std::string_view name, std::uint64_t size) const {
        const std::string chip_name(name);
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        std::optional<zip_uint64_t> found;
        for (zip_int64_t index = 0; index < count; ++index) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            const auto entry = static_cast<zip_uint64_t>(index);
            if (zip_stat_index(archive.get(), entry, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
                !(stat.valid & ZIP_STAT_SIZE) || stat.name == nullptr) {
                throw std::runtime_error("Damaged ZIP.");
            }
            if (base_name(stat.name) != chip_name) continue;
            // A second copy is refused even when identical: the set must be unambiguous.
            if (found || stat.size != size) throw std::runtime_error("Wrong chip: " + chip_name);
            found = entry;
        }
        if (!found) throw std::runtime_error("Missing chip: " + chip_name);
        return *found;
    }

    void inflate(zip_uint64_t entry, std::string_view name, std::uint8_t* out, std::uint64_t size) const {
        const std::runtime_error damaged("Damaged chip: " + std::string(name));
        std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive.get(), entry, 0));
        if (!file) throw damaged;
        std::uint64_t filled = 0;
        while (filled < size) {
            const zip_int64_t got = zip_fread(file.get(), out + filled, size - filled);
            if (got <= 0) throw damaged;
            filled += static_cast<std::uint64_t>(got);
        }
        // libzip checks the CRC and the length only when the end of the entry
        // is read: one more read must report the end, not data or a fault.
        std::uint8_t extra = 0;
        if (zip_fread(file.get(), &extra, 1) != 0) throw damaged;
    }

    static std::string base_name(const char* stored) {
        std::string name(stored);
        const auto slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        return lower_ascii(std::move(name));
    }

    Bytes bytes;
    std::unique_ptr<zip_t, ArchiveCloser> archive;
};

void swap_words(std::uint8_t* bytes, std::size_t size) {
    // Eight bytes at a time: each 16-bit lane of a 64-bit word is a pair of
    // bytes at an even offset, whichever the byte order.
    constexpr std::uint64_t low = 0x00FF00FF00FF00FFull;
    std::size_t k = 0;
    for (; k + 8 <= size; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + k, 8);
        word = ((word & low) << 8) | ((word >> 8) & low);
        std::memcpy(bytes + k, &word, 8);
    }
    for (; k + 1 < size; k += 2) std::swap(bytes[k], bytes[k + 1]);
}

// Checksum the game's cabinet code expects over bytes 12 to 65.
std::uint16_t cabinet_crc(const std::uint8_t* data, std::size_t length) {
    std::uint32_t reg = 0x5A81;
    for (std::size_t i = 0; i < length; ++i) {
        reg ^= static_cast<std::uint32_t>(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit) {
            reg = (reg & 0x8000) ? ((reg << 1) ^ 0x1021) : (reg << 1);
            reg &= 0xFFFF;
        }
    }
    return static_cast<std::uint16_t>(reg ^ 0xFFFF);
}

constexpr std::uint64_t program_size = 0x100000;

struct LargeChip {
    std::string_view name;
    std::uint64_t size;
};
constexpr std::array<LargeChip, 4> large_chips{{
    {"mpr40022.2", 0x400000},
    {"mpr40023.3", 0x400000},
    {"mpr40024.4", 0x400000},
    {"mpr40025.5", 0x200000},
}};

}  // namespace

std::string utf8_name(const std::filesystem::path& path) { return setup::utf8(path.filename()); }

Bytes read_file(const std::filesystem::path& path, std::uint64_t limit) {
    const std::runtime_error failed("Cannot read " + utf8_name(path) + ".");
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw failed;
    const std::streamoff size = in.tellg();
    // Refuse before allocating: an oversized file must cost nothing.
    if (size < 1 || static_cast<std::uint64_t>(size) > limit) throw failed;
    Bytes bytes(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in || in.gcount() != size) throw failed;
    return bytes;
}

Bytes read_bios(const std::filesystem::path& zip) {
    Bytes firmware_image = Zip(zip).chip("epr-20091.ic8", image_rows[firmware].size);
    swap_words(firmware_image.data(), firmware_image.size());
    return firmware_image;
}

void read_game(const std::filesystem::path& zip_path, Images& images, disc::Progress* progress) {
    const Zip zip(zip_path);
    // The cartridge is made at its final size at once, and every chip is
    // inflated straight to its place in it: no chip has a buffer of its own.
    Bytes cart(image_rows[cartridge].size);
    // The program chip as stored is the cartridge's third MiB; the head
    // before it and the copy after it are made from there.
    std::uint8_t* const program = cart.data() + 2 * program_size;
    zip.chip_into("fpr40021.13", program_size, program);
    std::memcpy(program + program_size, program, program_size);
    for (std::uint64_t k = 0; k < program_size; ++k) {
        cart[2 * k] = 0xFF;
        cart[2 * k + 1] = program[k];
    }

    std::uint64_t at = 4 * program_size;
    for (const LargeChip& chip : large_chips) {
        if (progress && progress->cancel.load()) throw std::runtime_error(disc::import_cancelled);
        zip.chip_into(chip.name, chip.size, cart.data() + at);
        swap_words(cart.data() + at, chip.size);
        at += chip.size;
    }
    images[cabinet] = cabinet_image(program);
    images[cartridge] = std::move(cart);
}

Bytes cabinet_image(const Bytes& program) {
    if (program.size() < 0xF50) throw std::out_of_range("program chip too short for the cabinet");
    return cabinet_image(program.data());
}

Bytes cabinet_image(const std::uint8_t* program) {
    static constexpr std::uint8_t fixed_a[8] = {0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01};
    static constexpr std::uint8_t fixed_b[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x08, 0xFD};
    Bytes cab(image_rows[cabinet].size, 0xFF);
    std::memcpy(cab.data(), "SEGA", 4);
    std::memcpy(cab.data() + 12, fixed_a, sizeof fixed_a);
    std::memcpy(cab.data() + 20, fixed_b, sizeof fixed_b);
    cab[28] = program[0xF40];
    cab[29] = program[0xF41];
    for (std::size_t j = 0; j < 8; ++j) cab[30 + j] = program[0xF48 + j];
    const std::uint16_t crc = cabinet_crc(cab.data() + 12, 54);
    cab[8] = static_cast<std::uint8_t>(crc >> 8);
    cab[9] = static_cast<std::uint8_t>(crc & 0xFF);
    // The memory holds its block twice; the copy includes the CRC.
    std::copy(cab.begin() + 8, cab.begin() + 68, cab.begin() + 68);
    return cab;
}

bool digest_matches(std::string_view actual, std::string_view expected) {
    if (expected.size() != 40) return false;
    const bool hex = std::all_of(expected.begin(), expected.end(),
                                 [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    return hex && actual == expected;
}

void require_image(const Bytes& image, std::size_t row) {
    const ImageRow& expected = image_rows.at(row);
    const bool accepted =
        image.size() == expected.size && digest_matches(disc::sha1(image.data(), image.size()), image_digests.at(row));
    if (!accepted) {
        throw std::runtime_error(row == firmware ? "Choose the Japanese ST-V BIOS."
                                                 : "Choose the original brannoch arcade set.");
    }
}

}  // namespace arcade::detail
