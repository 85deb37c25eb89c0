/*
 * Copies the test child under curl's name and writes its items to a file named after the copy.
 */
#include "support/curl_stand_in.h"

#include <stdexcept>

#include "base/utf8_text.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace testing_support {

std::string curl_stand_in(const fs::path& folder, const std::vector<std::string>& commands) {
    const fs::path child = VOSCA_TEST_CHILD;
    fs::path program = folder / "curl";
    program += child.extension();
    fs::copy_file(child, program, fs::copy_options::overwrite_existing);
    std::string items;
    for (const auto& item : commands) {
        // Items are stored one to a line, so an embedded newline would split one into two.
        if (item.find('\n') != std::string::npos) throw std::invalid_argument("a stand-in item is one line");
        items += item + "\n";
    }
    const std::string path = setup::utf8(program);
    write_file(setup::utf8_path(path + ".commands"), items);
    return path;
}

}  // namespace testing_support
