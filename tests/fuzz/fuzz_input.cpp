/*
 * Keeps one randomly named scratch folder for the process, hands out its "work" subfolder newly
 * emptied on each call, and writes bytes to a given path unchanged.
 */
#include "fuzz_input.h"

#include <fstream>
#include <random>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path;
    Folder() {
        std::random_device random;
        path = fs::temp_directory_path() / ("vosca-fuzz-" + std::to_string(random()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

fs::path fresh_folder() {
    // Made on the first call and removed at normal exit; a failed FUZZ_CHECK aborts, which runs no
    // destructors and leaves the folder on disk.
    static const Folder folder;
    const fs::path work = folder.path / "work";
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work);
    return work;
}

void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
