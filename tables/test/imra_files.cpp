// Expected data of the extra-ship import for the synthetic fixture disc
// (tests/fixtures/ps_disc.cpp). The sizes and SHA-1 digests were computed
// once outside the launcher, by tests/fixtures/tool/imra_table.py from the
// donors the fixture writer writes, and are kept here as constants.
#include "import/imra_ship.h"

namespace ps_disc {
namespace {

// A stand-in for the release's select block: mostly 0xFF like the real one,
// with a counter every 61 bytes so that a misplaced block shows.
constexpr std::array<unsigned char, 23792> make_select_block() {
    std::array<unsigned char, 23792> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = i % 61 == 0 ? static_cast<unsigned char>(i / 61 % 128) : 0xFF;
    return block;
}

constexpr std::array<unsigned char, 23792> select_block = make_select_block();

}  // namespace

const ShipTable ship_table{
    {{
        {29151, "f156bd6af556567e6dbf979a2172b298555f3219"},   // K_04/VEMO_06.PK
        {4096, "97bb455eb14f525d442e7ec0f95b963364d07c30"},    // BIN/RW.BIN
        {118400, "1d1bf5e0d272ae8addb67ede117041f411dde026"},  // MOLA/PICDIR/MNU_P.BIN
    }},
    {{
        {128030, "0c137f45b55d493874022a661644b5f84188ca33"},  // imra.bin
        {160, "80a5a97190993a535728b43150c0335a7a5c7c92"},     // imra-web.bin
        {73172, "d2c815ec2321d2cb80b3e52bbd9beef3fb813706"},   // imra-select.bin
    }},
    select_block,
};

}  // namespace ps_disc
