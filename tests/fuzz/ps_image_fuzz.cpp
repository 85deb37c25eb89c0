// PlayStation disc images: any bytes from the volume descriptor's sector on
// (16 empty sectors go first) read as an ISO, then the import's three donors
// looked up through the directories and read. Each read gives the file or
// fails with a sentence.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "import/imra_ship.h"
#include "import/ps_disc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::filesystem::path image_file = fuzz::fresh_folder() / "disc.iso";
    fuzz::write_bytes(image_file, std::string(16 * 2048, '\0') + input.rest());
    try {
        ps_disc::detail::Image image(ps_disc::detail::data_track(image_file));
        for (std::size_t n = 0; n < ps_disc::detail::donor_paths.size(); ++n) {
            try {
                const auto bytes = image.file(ps_disc::detail::donor_paths[n], 1u << 20);
                FUZZ_CHECK(bytes.size() <= (1u << 20));
                const auto& row = ps_disc::ship_table.donors[n];
                image.donor(ps_disc::detail::donor_paths[n], static_cast<std::uint32_t>(row.size), row.sha1);
            } catch (const std::runtime_error& error) {
                FUZZ_CHECK(std::string(error.what()).size() > 0);
            }
        }
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(std::string(error.what()).size() > 0);
    }
    return 0;
}
