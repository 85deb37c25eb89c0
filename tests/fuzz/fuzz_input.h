#pragma once
// Helpers shared by the fuzz targets: reading a fuzz input piece by piece,
// a scratch folder for targets that need files, and a check that aborts so
// the fuzzer (or the replay run of the test suite) reports the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : text_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return text_.empty(); }
    // The next byte, 0 once the input is used up.
    std::uint8_t byte() {
        if (text_.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(text_.front());
        text_.remove_prefix(1);
        return value;
    }
    // The text up to the next `separator` (which is dropped), or all the rest.
    std::string until(char separator) {
        const std::size_t end = text_.find(separator);
        std::string piece(text_.substr(0, end));
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        return piece;
    }
    std::string rest() {
        std::string all(text_);
        text_ = {};
        return all;
    }

private:
    std::string_view text_;
};

// A folder of this process under the temporary folder, made on first use and
// emptied by `fresh_folder` for each input.
std::filesystem::path fresh_folder();

// Writes `bytes` to `path` as they are.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz

// A property every input must keep: a failure is a finding.
#define FUZZ_CHECK(condition)                                           \
    do {                                                                \
        if (!(condition)) ::fuzz::fail(#condition, __FILE__, __LINE__); \
    } while (0)
