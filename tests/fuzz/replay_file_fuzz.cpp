// A replay file from anywhere: the reader either refuses it with one of its
// sentences or returns a tape that writes back to exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "online/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::fresh_folder() / "run.vkr";
    fuzz::write_bytes(file, std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const vosca_replay::Tape tape = vosca_replay::read(file);
        const std::vector<std::uint8_t> again = vosca_replay::encode(tape);
        FUZZ_CHECK(again.size() == size && std::memcmp(again.data(), data, size) == 0);
        FUZZ_CHECK(tape.duration >= 1 && tape.duration <= vosca_replay::longest_duration);
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        FUZZ_CHECK(message == "Invalid replay file size." || message == "Choose a replay file (.vkr)." ||
                   message == "Unsupported replay file version." || message == "The replay is incomplete or damaged." ||
                   message == "Invalid replay options or duration." ||
                   message == "Invalid controller data in the replay.");
    }
    return 0;
}
