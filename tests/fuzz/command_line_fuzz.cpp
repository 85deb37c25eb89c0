// The launcher's command line and watch links: any arguments, any link text.
// A replay id is only ever 32 lowercase hexadecimal digits taken from a link.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "online/watch_link.h"
#include "shell/command_line.h"

namespace {

// Capital A to F are refused too, so an id has a single spelling.
bool well_formed_id(const std::string& id) {
    if (id.size() != 32) return false;
    for (const char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    std::vector<std::string> args;
    while (!input.empty() && args.size() < 8) args.push_back(input.until('\0'));

    for (const std::string& arg : args) {
        const std::string id = setup::watch_replay_id(arg);
        if (!id.empty()) {
            FUZZ_CHECK(well_formed_id(id));
            // Equality over the whole argument means that nothing may stand before the prefix or
            // after the digits; a link with one extra character must give an empty id.
            FUZZ_CHECK(arg == std::string(setup::replay_watch_prefix) + id);
        }
    }
    // No value and an empty string both pass without further checks; only a non-empty result
    // claims to be a replay id.
    const std::optional<std::string> parsed = setup::parse_command_line(args);
    if (parsed && !parsed->empty()) {
        FUZZ_CHECK(well_formed_id(*parsed));
        bool from_an_argument = false;
        for (const std::string& arg : args)
            from_an_argument = from_an_argument || setup::watch_replay_id(arg) == *parsed;
        // A well-formed id is not enough: one single argument must yield it by itself as a link.
        FUZZ_CHECK(from_an_argument);
    }
    return 0;
}
