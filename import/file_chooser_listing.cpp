// The in-launcher chooser's listing: which entries a purpose shows and in
// which order.
#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "import/file_chooser.h"
#include "shell/utf8_text.h"

namespace setup::chooser {

namespace fs = std::filesystem;

namespace {

// A name as UTF-16 code units. Windows names are UTF-16 already.
[[maybe_unused]] std::u16string utf16_key(const std::wstring& name) { return std::u16string(name.begin(), name.end()); }

// Linux names are bytes, mostly UTF-8: a byte that does not start a valid
// sequence becomes a lone low surrogate of its own (0xDC00 + byte), so that
// every name has a key and distinct names keep distinct keys.
[[maybe_unused]] std::u16string utf16_key(const std::string& text) {
    std::u16string key;
    key.reserve(text.size());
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
    const std::u16string key_a = utf16_key(a.path.filename().native());
    const std::u16string key_b = utf16_key(b.path.filename().native());
    if (key_a != key_b) return key_a < key_b;
    // Only unlike paths of one name (from different folders) get here.
    return a.path.native() < b.path.native();
}

Listing list(const fs::path& folder, FileDialog purpose) {
    Listing listing;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        try {
            // Links followed. A broken link, a link that loops (ELOOP) or an
            // entry removed since the folder was read has no type to go by:
            // it is left out, and the rest of the folder is still listed.
            // The entry's type as the folder was read is reused where it is
            // not a link, so that only links cost a look-up of their own.
            std::error_code type_error;
            const bool folder = it->is_directory(type_error);
            if (type_error) continue;
            if (folder) {
                listing.entries.push_back({it->path(), true});
            } else if (it->is_regular_file(type_error) && !type_error &&
                       lists_file(purpose, it->path().filename())) {
                listing.entries.push_back({it->path(), false});
            }
        } catch (const std::exception&) {
            // A name the system cannot convert is left out like a broken link.
        }
    }
    listing.failed = static_cast<bool>(error);
    // The order of comes_before, with each name's key made once rather than
    // twice per comparison: a folder of 100,000 entries sorts in a blink.
    struct Keyed {
        std::u16string key;
        FileChoice* entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(listing.entries.size());
    for (FileChoice& entry : listing.entries) keyed.push_back({utf16_key(entry.path.filename().native()), &entry});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.entry->folder != b.entry->folder) return a.entry->folder;
        if (a.key != b.key) return a.key < b.key;
        return a.entry->path.native() < b.entry->path.native();
    });
    std::vector<FileChoice> sorted;
    sorted.reserve(keyed.size());
    for (Keyed& k : keyed) sorted.push_back(std::move(*k.entry));
    listing.entries = std::move(sorted);
    return listing;
}

fs::path listed_form(const fs::path& folder) {
    fs::path form = folder;
    while (form.has_relative_path() && form.filename().empty()) form = form.parent_path();
    return form;
}

bool has_parent(const fs::path& folder) { return folder.parent_path() != folder; }

}  // namespace setup::chooser
