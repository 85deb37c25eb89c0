// The installation's "VERSION" file, any bytes. The version read is its
// first whitespace-separated token: no blank in it, nothing but blanks
// before it, a blank or the end after it; blanks around the file and text
// after the token change nothing; and a token the update takes for a version
// reads back as the same text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_input.h"
#include "update/release.h"

namespace {

constexpr const char* blanks = " \t\n\v\f\r";

std::string installed(const std::filesystem::path& folder, const std::string& text) {
    fuzz::write_bytes(folder / "VERSION", text);
    return setup::update_detail::installed_version(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string more = input.until('\x01');
    const std::string text = input.rest();
    const std::filesystem::path folder = fuzz::fresh_folder();

    const std::string token = installed(folder, text);
    FUZZ_CHECK(token.find_first_of(std::string(blanks, 6)) == std::string::npos);
    const std::size_t start = text.find_first_not_of(std::string(blanks, 6));
    if (start == std::string::npos) {
        FUZZ_CHECK(token.empty());
    } else {
        FUZZ_CHECK(!token.empty() && text.compare(start, token.size(), token) == 0);
        const std::size_t end = start + token.size();
        FUZZ_CHECK(end == text.size() || std::string(blanks).find(text[end]) != std::string::npos);
        FUZZ_CHECK(installed(folder, " \r\n" + text + "\r\n" + " " + more) == token);
    }
    if (const auto version = setup::update_detail::version(token)) {
        FUZZ_CHECK(std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." +
                       std::to_string((*version)[2]) ==
                   token);
    }

    // No file: no version.
    std::filesystem::remove(folder / "VERSION");
    FUZZ_CHECK(setup::update_detail::installed_version(folder).empty());
    return 0;
}
