// Track table of the Saturn disc for the shipped launcher.
//
// UNFILLED: every row must hold the size in bytes and the SHA-1 digest (40
// lowercase hexadecimal digits) of that track file of the one supported
// release (Japanese Rev A, disc version 2.000). Until they are filled in, no
// file is accepted as a track, no file is taken for a combined image and no
// folder counts as an installed disc: a row of size 0 with an empty digest
// matches nothing, empty files included.
#include "import/saturn_tracks.h"

namespace disc {

const std::array<TrackData, 52> track_data{{
    {0, ""},  // track 01: unfilled
    {0, ""},  // track 02: unfilled
    {0, ""},  // track 03: unfilled
    {0, ""},  // track 04: unfilled
    {0, ""},  // track 05: unfilled
    {0, ""},  // track 06: unfilled
    {0, ""},  // track 07: unfilled
    {0, ""},  // track 08: unfilled
    {0, ""},  // track 09: unfilled
    {0, ""},  // track 10: unfilled
    {0, ""},  // track 11: unfilled
    {0, ""},  // track 12: unfilled
    {0, ""},  // track 13: unfilled
    {0, ""},  // track 14: unfilled
    {0, ""},  // track 15: unfilled
    {0, ""},  // track 16: unfilled
    {0, ""},  // track 17: unfilled
    {0, ""},  // track 18: unfilled
    {0, ""},  // track 19: unfilled
    {0, ""},  // track 20: unfilled
    {0, ""},  // track 21: unfilled
    {0, ""},  // track 22: unfilled
    {0, ""},  // track 23: unfilled
    {0, ""},  // track 24: unfilled
    {0, ""},  // track 25: unfilled
    {0, ""},  // track 26: unfilled
    {0, ""},  // track 27: unfilled
    {0, ""},  // track 28: unfilled
    {0, ""},  // track 29: unfilled
    {0, ""},  // track 30: unfilled
    {0, ""},  // track 31: unfilled
    {0, ""},  // track 32: unfilled
    {0, ""},  // track 33: unfilled
    {0, ""},  // track 34: unfilled
    {0, ""},  // track 35: unfilled
    {0, ""},  // track 36: unfilled
    {0, ""},  // track 37: unfilled
    {0, ""},  // track 38: unfilled
    {0, ""},  // track 39: unfilled
    {0, ""},  // track 40: unfilled
    {0, ""},  // track 41: unfilled
    {0, ""},  // track 42: unfilled
    {0, ""},  // track 43: unfilled
    {0, ""},  // track 44: unfilled
    {0, ""},  // track 45: unfilled
    {0, ""},  // track 46: unfilled
    {0, ""},  // track 47: unfilled
    {0, ""},  // track 48: unfilled
    {0, ""},  // track 49: unfilled
    {0, ""},  // track 50: unfilled
    {0, ""},  // track 51: unfilled
    {0, ""},  // track 52: unfilled
}};

}  // namespace disc
