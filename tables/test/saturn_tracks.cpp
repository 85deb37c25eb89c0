// Track table of the synthetic fixture disc (tests/fixtures/saturn_disc.cpp):
// each size is a whole number of 2352-byte sectors (3,109 for track 1, a
// permutation of 1 to 52 but 7 for the others), and each digest is the SHA-1
// of that track's patterned content, computed once outside the launcher's own
// SHA-1 (track 1's by tests/fixtures/tool/imra_table.py) and kept here as
// constants.
#include "import/saturn_tracks.h"

namespace disc {

const std::array<TrackData, 52> track_data{{
    {7312368, "b0ccf73c4adb88c304d7d9c9f6a2426b75ecca55"},  // track 01
    {32928, "4f58d9b07ab9647ca94af252ee1ae128be39de8e"},    // track 02
    {49392, "b72ef9a1d9222af71ecbdea332c132dd808420d8"},    // track 03
    {65856, "645828f981e4ee332df251845261241ca5ee0648"},    // track 04
    {82320, "40a7cad29ab65a4d64301d50d690fd62c231dcef"},    // track 05
    {98784, "19db241d0c0ad0d2669ea254574a8bdc96d58172"},    // track 06
    {115248, "2d6813a01cb85a0475d8ed67d05dc214bd9b89f7"},   // track 07
    {7056, "ed35142cd5f1adacd0bac5b958771d0f7548424e"},     // track 08
    {23520, "f2d7d64ce1e3d44184aa03774b6a680bca80bebd"},    // track 09
    {39984, "ac5e8dd109a1226df9e3255fd851aea339f774dc"},    // track 10
    {56448, "452cc22c08eb54c2d645bbce7ae3efb9fdcf35b1"},    // track 11
    {72912, "c8972b0dde6b717d439881bbb16b1e5e0b2fa8cc"},    // track 12
    {89376, "72e1204b28d812657d88e263b194f3bb5775abf6"},    // track 13
    {105840, "66bdd46f3dd116356c05248f21d225f230a2a05f"},   // track 14
    {122304, "f28ded81f362fbdcf7d2a214f7916e2586da7e56"},   // track 15
    {14112, "68c5953e5e6b215491b5956b6f5fb439ee1c7b4c"},    // track 16
    {30576, "feb6745a7ab675424afbb14c0243710265f41a84"},    // track 17
    {47040, "921ffddaa682a006ab1fe0b4abb5f960e20bd771"},    // track 18
    {63504, "facc6c97661a161766d4c12b7df0987148368c53"},    // track 19
    {79968, "737566a6ca21af0c6ceb254396202d1e7ab7b67c"},    // track 20
    {96432, "f51dc29d2c4bf8bf28c7f4dd1141c0d37b8f0476"},    // track 21
    {112896, "be69fb5ad80096edd469a40b3f7fc1f50b7127f1"},   // track 22
    {4704, "fa045783cf21f1d6db901e1656878d639a207d64"},     // track 23
    {21168, "a76fcedda4c0457819ebc9edbdaf8bce919be443"},    // track 24
    {37632, "2067a5cf9139df180c5f3a5a1860ac96273ed427"},    // track 25
    {54096, "9f0ae218b8fffeca1e34a6d7bf1e4fc3f5126373"},    // track 26
    {70560, "a920e717507ada5be468ec572c7cad889b2ad66b"},    // track 27
    {87024, "a07dd8134202bc3d467a049fbdd4510f29560cbb"},    // track 28
    {103488, "6db0a5fd2d4b2364651cbb6c0a0f5738ca2aaf10"},   // track 29
    {119952, "f6e2ac6b0e93f6dc7a77b3a5a43314c7621c8b04"},   // track 30
    {11760, "597b693f89fe827d6a6302907af6908b7de692fd"},    // track 31
    {28224, "cf3138bb54bdbeba7afca522574d25d4a2bb1847"},    // track 32
    {44688, "b5a4d54bc86cb9d73e57ac1c8f40efc285066633"},    // track 33
    {61152, "8b998be83205ccae3b80f63fa01f92b9a65e3805"},    // track 34
    {77616, "a33848006779ecf45251b7a67275807400c8806f"},    // track 35
    {94080, "09a5f955d2877047b02d62c2997a00128f9be2d0"},    // track 36
    {110544, "f682118be8c5d36a7b98605bd20362ea3d656025"},   // track 37
    {2352, "50908515d5ae9092f5608f4b27268869924b5af1"},     // track 38
    {18816, "5745752bd37088801b5acfb2a2c677a1d9c3d53c"},    // track 39
    {35280, "d2a8dd4b369d0b6037c4a87a380c0e1e2f8873e6"},    // track 40
    {51744, "37fdb4c59916b6d5d9c007335e980ca1cc0497bc"},    // track 41
    {68208, "a19397702c042d57fe7c8d0e5c068b89d2993551"},    // track 42
    {84672, "ef9059433048ae5996f20b3250290b00e88c6467"},    // track 43
    {101136, "c8aaeaba8202b06e45b8f4271afdf415a0b2bb88"},   // track 44
    {117600, "7b6d2385e7c833dabb1ae0dafe1c2268e565f362"},   // track 45
    {9408, "0fc967f12de9c06cc80d9d73c61b0585b0c85ebf"},     // track 46
    {25872, "db95004ad029b4efd25904f96b4002e97df1c805"},    // track 47
    {42336, "d1584667d68352e48cec635ce594b72ac19c733d"},    // track 48
    {58800, "2b2985478c1a0f01ca50c9042c763032da6f2075"},    // track 49
    {75264, "b83987a2b2c96bf419163c0c06c5568f8f09a4be"},    // track 50
    {91728, "7332ba085fb915bf9bd1493cfbfef66a6723f642"},    // track 51
    {108192, "bab832ba0dcf3e482329896c80ef838a6902ba02"},   // track 52
}};

}  // namespace disc
