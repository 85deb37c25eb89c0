#pragma once
// A fresh folder under the system's temporary folder, removed with its
// content when the object goes out of scope. Every test that touches files
// works inside one of these.
#include <filesystem>
#include <functional>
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

// The path as UTF-8 text, on every system (path::string() is the ANSI code
// page on Windows).
std::string utf8(const std::filesystem::path& path);

// Whether this build can make and see symbolic links: MinGW's libstdc++
// (the Windows build) does neither, so there tests of link handling leave
// their link cases out.
bool symbolic_links_work();

// Whole-file helpers for fixtures: bytes in, bytes out, no line-end translation.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// Runs `action` and returns the sentence it threw as std::runtime_error, or
// "" when it returned.
std::string failure_of(const std::function<void()>& action);

}  // namespace testing_support
