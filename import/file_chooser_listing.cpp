// The in-launcher chooser's listing: which entries a purpose shows and in
// which order.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/utf8_text.h"
#include "import/file_chooser.h"

namespace setup::chooser {

namespace fs = std::filesystem;

namespace {

// A name as UTF-16 code units, appended to `key`. Windows names are UTF-16
// already.
[[maybe_unused]] void append_utf16_key(std::u16string& key, const std::wstring& name) {
    key.append(name.begin(), name.end());
}

// Linux names are bytes, mostly UTF-8: a byte that does not start a valid
// sequence becomes a lone low surrogate of its own (0xDC00 + byte), so that
// every name has a key and distinct names keep distinct keys.
[[maybe_unused]] void append_utf16_key(std::u16string& key, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (byte < 0x80) {
            length = 1;
            code = byte;
        } else if (byte >= 0xC2 && byte < 0xE0) {
            length = 2;
            code = byte & 0x1F;
            least = 0x80;
        } else if (byte >= 0xE0 && byte < 0xF0) {
            length = 3;
            code = byte & 0x0F;
            least = 0x800;
        } else if (byte >= 0xF0 && byte < 0xF5) {
            length = 4;
            code = byte & 0x07;
            least = 0x10000;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            key.push_back(static_cast<char16_t>(0xDC00 + byte));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            key.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            key.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            key.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
}

std::u16string utf16_key(const fs::path& name) {
    std::u16string key;
    key.reserve(name.native().size());
    append_utf16_key(key, name.native());
    return key;
}

}  // namespace

bool lists_file(FileDialog purpose, const fs::path& name) {
    const std::string lower = lower_ascii(utf8(name));
    const std::string extension = lower_ascii(utf8(name.extension()));
    switch (purpose) {
    case FileDialog::bios_zip: return lower == "stvbios.zip";
    case FileDialog::game_zip: return lower == "brannoch.zip";
    case FileDialog::playstation_disc: return extension == ".iso" || extension == ".bin" || extension == ".cue";
    case FileDialog::replay_open: return extension == ".vkr";
    case FileDialog::game_folder:
    case FileDialog::saturn_folder:
    case FileDialog::replay_save: return false;
    }
    return false;
}

bool comes_before(const FileChoice& a, const FileChoice& b) {
    if (a.folder != b.folder) return a.folder;
    const std::u16string key_a = utf16_key(a.path.filename());
    const std::u16string key_b = utf16_key(b.path.filename());
    if (key_a != key_b) return key_a < key_b;
    // Only unlike paths of one name (from different folders) get here.
    return a.path.native() < b.path.native();
}

Listing list(const fs::path& folder, FileDialog purpose) {
    Listing listing;
    std::vector<FileChoice>& found = listing.entries;
    // The order of comes_before, with each name's key made once. The keys
    // lie end to end in one buffer rather than in a string each: a hundred
    // thousand small blocks freed together would leave the allocator to
    // gather them up on the first frame that shows the list.
    std::u16string keys;
    struct Keyed {
        std::size_t start = 0;
        std::size_t entry = 0;     // index into `found`
        std::uint32_t length = 0;  // a name is at most a few thousand code units
        bool folder = false;
    };
    std::vector<Keyed> keyed;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::size_t keys_before = keys.size();
        const std::size_t found_before = found.size();
        try {
            // Links followed. A broken link, a link that loops (ELOOP) or an
            // entry removed since the folder was read has no type to go by:
            // it is left out, and the rest of the folder is still listed.
            // The entry's type as the folder was read is reused where it is
            // not a link, so that only links cost a look-up of their own.
            std::error_code type_error;
            const bool is_folder = it->is_directory(type_error);
            if (type_error) continue;
            const fs::path name = it->path().filename();
            if (!is_folder && !(it->is_regular_file(type_error) && !type_error && lists_file(purpose, name))) continue;
            append_utf16_key(keys, name.native());
            found.push_back({it->path(), is_folder});
            keyed.push_back(
                {keys_before, found_before, static_cast<std::uint32_t>(keys.size() - keys_before), is_folder});
        } catch (const std::exception&) {
            // A name the system cannot convert is left out like a broken link.
            keys.resize(keys_before);
            found.resize(found_before);
        }
    }
    listing.failed = static_cast<bool>(error);
    const std::u16string_view all_keys = keys;
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.folder != b.folder) return a.folder;
        const int order = all_keys.substr(a.start, a.length).compare(all_keys.substr(b.start, b.length));
        if (order != 0) return order < 0;
        return found[a.entry].path.native() < found[b.entry].path.native();
    });
    // The entries take their sorted places in their own vector, one cycle of
    // the permutation at a time, rather than in a second vector as large.
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (keyed[i].entry == i) continue;
        FileChoice held = std::move(found[i]);
        std::size_t to = i;
        for (;;) {
            const std::size_t from = keyed[to].entry;
            keyed[to].entry = to;
            if (from == i) break;
            found[to] = std::move(found[from]);
            to = from;
        }
        found[to] = std::move(held);
    }
    return listing;
}

fs::path listed_form(const fs::path& folder) {
    fs::path form = folder;
    while (form.has_relative_path() && form.filename().empty()) form = form.parent_path();
    return form;
}

bool has_parent(const fs::path& folder) { return folder.parent_path() != folder; }

}  // namespace setup::chooser
