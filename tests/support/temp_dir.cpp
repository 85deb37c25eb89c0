/*
 * Gives tests a private folder on disk and small helpers that turn file trouble into exceptions.
 * The constructor tries random names until it has made a new folder, and the destructor deletes
 * the whole tree. The read and write helpers name the path through the UTF-8 conversion when they
 * throw, and the link probe uses a folder of the same kind.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vosca-test-" + std::to_string(random()));
        // create_directory returns false for a folder that is already there, so another run's
        // folder is not adopted and the loop draws a new name.
        if (std::filesystem::create_directory(candidate)) {
            root = candidate;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string utf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool symbolic_links_work() {
    // Probed once per process; the target need not exist, because is_symlink looks at the link
    // itself.
    static const bool work = [] {
        const TempDir probe;
        std::error_code error;
        std::filesystem::create_symlink(probe / "target", probe / "link", error);
        return !error && std::filesystem::is_symlink(probe / "link", error);
    }();
    return work;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + utf8(path));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + utf8(path));
}

std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

}  // namespace testing_support
