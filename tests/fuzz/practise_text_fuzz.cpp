// The practise set-up's text form as stored in launcher.ini: any text. A text
// that is refused leaves the set-up untouched; one that is taken is in range
// and reads back the same after writing it out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "launch/practise.h"

namespace {

bool same(const practise::Options& a, const practise::Options& b) {
    return a.stage == b.stage && a.ship == b.ship && a.rank == b.rank && a.shot == b.shot && a.bombs == b.bombs &&
           a.lives == b.lives && a.start_at_boss == b.start_at_boss && a.repeat == b.repeat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string text = input.rest();
    practise::Options sentinel;
    sentinel.stage = 6;
    sentinel.rank = 201;
    sentinel.repeat = false;
    practise::Options options = sentinel;
    if (!practise::decode(text, options)) {
        FUZZ_CHECK(same(options, sentinel));
        return 0;
    }
    FUZZ_CHECK(options.stage >= 1 && options.stage <= 6);
    FUZZ_CHECK(options.ship >= 1 && options.ship <= 4);
    FUZZ_CHECK(options.rank >= 0 && options.rank <= 255);
    FUZZ_CHECK(options.shot >= 0 && options.shot <= 5);
    FUZZ_CHECK(options.bombs >= 0 && options.bombs <= 99);
    FUZZ_CHECK(options.lives >= 1 && options.lives <= 10);
    practise::Options again = sentinel;
    FUZZ_CHECK(practise::decode(practise::encode(options), again));
    FUZZ_CHECK(same(again, options));
    return 0;
}
