// What a player may choose as a Saturn disc: a folder of any files (tracks,
// sheets, images of any size and content), one of them chosen. The import
// either fails with a sentence or installs a disc that checks out, and never
// leaves its staging folder behind; an installed folder with any "game.cue"
// is checked without failing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "import/saturn_disc.h"

namespace fs = std::filesystem;

namespace {

const char* const names[] = {"track01.bin", "Track 02.BIN", "game.cue",    "disc.img",
                             "image.iso",   "notes.txt",    "track52.bin", "a.cue"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const fs::path work = fuzz::fresh_folder();
    const fs::path source = work / "source";
    fs::create_directories(source);
    const int files = input.byte() % 5;
    fs::path chosen = source;
    for (int i = 0; i < files; ++i) {
        const fs::path file = source / names[input.byte() % std::size(names)];
        fuzz::write_bytes(file, input.until('\0'));
        if (input.byte() % 2) chosen = file;
    }
    // The rest stands for an installed sheet.
    const fs::path installed = work / "installed";
    fs::create_directories(installed);
    fuzz::write_bytes(installed / "game.cue", input.rest());
    disc::installed(installed);
    disc::installed_stamp(installed);

    disc::Progress progress;
    const fs::path dest = work / "data" / "Saturn";
    try {
        disc::import(chosen, dest, progress);
        FUZZ_CHECK(disc::installed(dest));
    } catch (const fs::filesystem_error&) {
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    FUZZ_CHECK(progress.done.load() <= progress.total.load());
    if (fs::exists(work / "data")) {
        for (const auto& entry : fs::directory_iterator(work / "data")) {
            FUZZ_CHECK(!entry.path().filename().string().starts_with("import-"));
        }
    }
    return 0;
}
