// Expected digests of the arcade images for the shipped launcher.
//
// UNFILLED: these must be the SHA-1 digests of "cartridge.bin", "firmware.bin"
// and "cabinet.bin" as built from the one supported BIOS and game ROM set.
// Until they are filled in, every arcade image is refused ("Choose the
// original brannoch arcade set." / "Choose the Japanese ST-V BIOS."): an
// empty digest matches nothing, so a wrong set can never be accepted.
#include "import/arcade_images.h"

namespace arcade {

const std::array<std::string_view, 3> image_digests{{
    "",  // cartridge.bin: unfilled
    "",  // firmware.bin: unfilled
    "",  // cabinet.bin: unfilled
}};

}  // namespace arcade
