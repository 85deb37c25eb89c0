#pragma once
// A fresh folder under the system's temporary folder, removed with its
// content when the object goes out of scope. Every test that touches files
// works inside one of these.
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return root / child; }

private:
    std::filesystem::path root;
};

// Whole-file helpers for fixtures: bytes in, bytes out, no line-end translation.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testing_support
