// Expected digests of the arcade images built from the synthetic fixture set
// of tests/fixtures/arcade_zips.cpp (patterned chips, no game data). Computed
// once, outside the launcher's code, from the same layouts.
#include "import/arcade_images.h"

namespace arcade {

const std::array<std::string_view, 3> image_digests{{
    "646f91eb0d527f5b9d967910351a38a044d99914",  // cartridge.bin
    "df500f1d1a8afd2673d70194b41263031d32c845",  // firmware.bin
    "56111ae013fc063267b234197d6fa3f9c42c9314",  // cabinet.bin
}};

}  // namespace arcade
