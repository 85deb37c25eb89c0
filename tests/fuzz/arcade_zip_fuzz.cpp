// Arcade ZIPs as a player chooses them: any bytes read as a BIOS ZIP and as a
// game ZIP. Reading either fails with a sentence or gives images.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "import/arcade_images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::filesystem::path zip = fuzz::fresh_folder() / "chosen.zip";
    fuzz::write_bytes(zip, input.rest());
    try {
        arcade::detail::read_bios(zip);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    arcade::detail::Images images;
    try {
        arcade::detail::read_game(zip, images, nullptr);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    return 0;
}
