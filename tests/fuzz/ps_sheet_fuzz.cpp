// PlayStation CUE sheets as a player chooses them: any text read for the
// first data track, with a small BIN beside it. Reading either names a track
// at a sane start or fails with a sentence; the name check never throws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "import/ps_disc.h"
#include "import/ps_disc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::filesystem::path folder = fuzz::fresh_folder();
    fuzz::write_bytes(folder / "Game.bin", std::string(36000, '\x01'));
    fuzz::write_bytes(folder / "game.cue", input.rest());
    try {
        const ps_disc::detail::Track track = ps_disc::detail::data_track(folder / "game.cue");
        FUZZ_CHECK(track.start >= 0);
        ps_disc::detail::Image image(track);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    ps_disc::recognizes(folder / "game.cue");
    return 0;
}
