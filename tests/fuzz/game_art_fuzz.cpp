// The game art read from installed data: any compressed stream into the art
// decoder, any block into the CRC checks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_input.h"
#include "shell/game_art.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string bytes = input.rest();
    std::istringstream stream(bytes);
    const std::optional<setup::ArtBlock> block = setup::decode_art(stream);
    if (block) setup::accept_art(*block);
    if (bytes.size() >= setup::glyph_table_size) {
        setup::glyph_table_accepted(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }
    return 0;
}
