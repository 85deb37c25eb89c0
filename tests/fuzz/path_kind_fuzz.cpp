// The kind of a path the player chose or dropped without saying what it is,
// for any file or folder of any name and content. An existing path is never
// refused; any name ending in ".iso" is the extra ship's disc and nothing
// else without ".cue" or ".bin" is; a set ZIP's name is the arcade set, and
// so is a folder holding a set ZIP file; a folder is the extra ship's only
// by its name; a missing path is the Saturn disc unless its name says
// otherwise.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/utf8_text.h"
#include "fuzz_input.h"
#include "import/arcade.h"
#include "import/import_task.h"

namespace {

namespace fs = std::filesystem;

// A name the file system takes: no separator or NUL, not "." or "..".
std::string file_name(std::string raw) {
    if (raw.size() > 60) raw.resize(60);
    for (char& c : raw) {
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    }
    if (raw.empty() || raw == "." || raw == "..") return std::string(1, 'x');
    return raw;
}

// By the file system library's rule: a name's leading dot starts no
// extension, so ".iso" alone has none.
std::string extension(const std::string& name) {
    return setup::lower_ascii(setup::utf8(setup::utf8_path(name).extension()));
}

bool set_zip_name(const std::string& name) {
    const std::string lower = setup::lower_ascii(name);
    return lower == arcade::bios_zip_name || lower == arcade::game_zip_name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t shape = input.byte() % 3;  // file, folder, missing
    const std::string name = file_name(input.until('\x01'));
    const fs::path root = fuzz::fresh_folder();
    const fs::path chosen = root / setup::utf8_path(name);

    bool holds_set_zip = false;
    if (shape == 0) {
        fuzz::write_bytes(chosen, input.rest());
    } else if (shape == 1) {
        fs::create_directory(chosen);
        // Up to three entries: a file, a folder or a link to nothing.
        for (int i = 0; i < 3 && !input.empty(); ++i) {
            const std::uint8_t kind = input.byte() % 3;
            const std::string entry = file_name(input.until('\x01'));
            const std::string content = input.until('\x01');
            const fs::path path = chosen / setup::utf8_path(entry);
            std::error_code taken;
            if (fs::exists(fs::symlink_status(path, taken))) continue;
            if (kind == 0) {
                fuzz::write_bytes(path, content);
                holds_set_zip = holds_set_zip || set_zip_name(entry);
            } else if (kind == 1) {
                fs::create_directory(path);
            } else {
                fs::create_symlink(root / "nowhere", path, taken);
            }
        }
    }

    const setup::Game kind = setup::detect_kind(chosen);
    const std::string ending = extension(name);
    if (ending == ".iso") {
        FUZZ_CHECK(kind == setup::Game::imra);
        return 0;
    }
    if (ending != ".cue" && ending != ".bin") FUZZ_CHECK(kind != setup::Game::imra);
    if (shape == 1) FUZZ_CHECK(kind != setup::Game::imra);
    if (set_zip_name(name) || holds_set_zip) FUZZ_CHECK(kind == setup::Game::arcade);
    if (shape == 2 && !set_zip_name(name)) FUZZ_CHECK(kind == setup::Game::saturn);
    if (shape == 0 && !set_zip_name(name) && kind != setup::Game::imra) FUZZ_CHECK(kind == setup::Game::saturn);
    return 0;
}
