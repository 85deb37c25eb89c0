// File names as the chooser meets them on disk: any bytes but "/" and NUL.
// Three names are made into files and folders of one folder; the listing must
// hold exactly the folders and the replays among them, in an order that is a
// strict total order on distinct names, and plain ASCII names in byte order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf8_text.h"
#include "fuzz_input.h"
#include "import/file_chooser.h"

namespace {

namespace fs = std::filesystem;
using setup::chooser::FileChoice;

// The cast matters where char is signed: byte 0xE3 would be negative there and pass as below 0x80.
// Empty text counts as ASCII.
bool ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    // Bit i decides whether names[i] becomes a folder, so a value of 5 makes the first and third
    // kept names folders and the second a file.
    const std::uint8_t folders = input.byte();
    std::vector<std::string> names;
    for (int i = 0; i < 3 && !input.empty(); ++i) {
        std::string name = input.until('/');
        // A NUL would cut the path short at the system call. Replacing it before the duplicate
        // test also catches names that become equal, such as "a\0" and "a_".
        std::replace(name.begin(), name.end(), '\0', '_');
        if (name.empty() || name == "." || name == ".." || name.size() > 200) continue;
        // A repeated name would be one entry on disk but two in the expected list.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }

    const fs::path folder = fuzz::fresh_folder();
    std::vector<FileChoice> made;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const FileChoice choice{folder / names[i], ((folders >> i) & 1) != 0};
        std::error_code error;
        if (choice.folder) {
            fs::create_directory(choice.path, error);
        } else {
            fuzz::write_bytes(choice.path, "x");
        }
        // The file system may refuse a name, so only entries found on disk count. The link itself
        // is examined, not its target.
        if (!error && fs::exists(fs::symlink_status(choice.path, error))) made.push_back(choice);
    }

    for (const FileChoice& a : made) {
        FUZZ_CHECK(!setup::chooser::comes_before(a, a));
        for (const FileChoice& b : made) {
            if (a.path == b.path) continue;
            // Exactly one direction must hold: both would be a contradiction, neither a tie
            // between distinct names.
            FUZZ_CHECK(setup::chooser::comes_before(a, b) != setup::chooser::comes_before(b, a));
            const std::string na = setup::utf8(a.path.filename());
            const std::string nb = setup::utf8(b.path.filename());
            // Byte order is required only within one kind, so "Zip" comes before "apple" (0x5A <
            // 0x61) when both are files or both folders.
            if (a.folder == b.folder && ascii(na) && ascii(nb)) {
                FUZZ_CHECK(setup::chooser::comes_before(a, b) == (na < nb));
            }
            for (const FileChoice& c : made) {
                if (setup::chooser::comes_before(a, b) && setup::chooser::comes_before(b, c)) {
                    FUZZ_CHECK(setup::chooser::comes_before(a, c));
                }
            }
        }
    }

    const setup::chooser::Listing listing = setup::chooser::list(folder, setup::FileDialog::replay_open);
    FUZZ_CHECK(!listing.failed);
    std::vector<FileChoice> expected;
    for (const FileChoice& choice : made) {
        if (choice.folder || setup::chooser::lists_file(setup::FileDialog::replay_open, choice.path.filename())) {
            expected.push_back(choice);
        }
    }
    // Directory order is unspecified, but a strict total order allows just one sorted result, so
    // the two lists can be compared index by index.
    std::sort(expected.begin(), expected.end(), setup::chooser::comes_before);
    FUZZ_CHECK(listing.entries.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(listing.entries[i].path == expected[i].path);
        FUZZ_CHECK(listing.entries[i].folder == expected[i].folder);
    }
    return 0;
}
