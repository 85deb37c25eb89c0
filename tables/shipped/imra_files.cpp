// Expected data of the extra-ship import for the shipped launcher.
//
// UNFILLED: the donors' sizes and SHA-1 digests must be those of the three
// files of the supported PlayStation disc, the ship files' those of the files
// made from them, and the select block the release's 23,792 bytes. Until they
// are filled in, no folder counts as holding the ship files and every import
// ends with "The extracted Imra files did not match the supported disc.".
#include "import/imra_ship.h"

namespace ps_disc {

const ShipTable ship_table{
    {{{0, ""}, {0, ""}, {0, ""}}},  // K_04/VEMO_06.PK, BIN/RW.BIN, MOLA/PICDIR/MNU_P.BIN: unfilled
    {{{0, ""}, {0, ""}, {0, ""}}},  // imra.bin, imra-web.bin, imra-select.bin: unfilled
    {},                             // the select block: unfilled
};

}  // namespace ps_disc
