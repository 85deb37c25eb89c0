// The upgrade script's reason in "error.txt", any bytes. The reason is the
// first line, after one byte-order mark, without its line end or trailing
// blanks; what follows the first line never matters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_input.h"
#include "update/launcher_update.h"

namespace {

std::string reason(const std::string& text) {
    const std::filesystem::path file = fuzz::fresh_folder() / "error.txt";
    fuzz::write_bytes(file, text);
    return setup::first_line_of(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string rest = input.until('\x01');
    const std::string text = input.rest();
    const std::string bom = "\xEF\xBB\xBF";

    const std::string line = reason(text);
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    FUZZ_CHECK(line.empty() || (line.back() != '\r' && line.back() != ' ' && line.back() != '\t'));
    const std::string body = text.starts_with(bom) ? text.substr(bom.size()) : text;
    FUZZ_CHECK(body.starts_with(line));
    // Only blanks and CRs between the reason and the line's end.
    const std::string tail = body.substr(line.size(), body.find('\n') - std::min(body.find('\n'), line.size()));
    FUZZ_CHECK(tail.find_first_not_of("\r \t") == std::string::npos);

    const std::string first = text.substr(0, text.find('\n'));
    FUZZ_CHECK(reason(first + "\n" + rest) == line);
    // The same reason without the mark, unless the line held a second one.
    if (text.starts_with(bom) && !body.starts_with(bom)) FUZZ_CHECK(reason(body) == line);
    return 0;
}
