// The extra ship's donors after they passed the disc: any bytes decoded as
// picture blocks (the first two bytes give the wanted count) and converted
// into the ship's cells and weapon data. Each gives its bytes or fails with
// a sentence; the pictures are never shorter than asked for.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "import/imra_ship.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::size_t wanted = std::size_t{input.byte()} | std::size_t{input.byte()} << 8;
    const std::string rest = input.rest();
    const std::vector<unsigned char> bytes(rest.begin(), rest.end());
    try {
        FUZZ_CHECK(ps_disc::detail::texture(bytes, 0, wanted).size() >= wanted);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    try {
        FUZZ_CHECK(ps_disc::detail::build_imra(bytes).size() == ps_disc::detail::imra_bin_size);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    try {
        FUZZ_CHECK(ps_disc::detail::build_web(bytes).size() == ps_disc::detail::web_size);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    return 0;
}
