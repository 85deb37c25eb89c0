// A copied replay link from the clipboard: either a valid id and no
// message, or no id and one of the two sentences.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "online/replay_service.h"
#include "online/service_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string link = input.rest();
    const setup::CopiedLink got = setup::copied_link_id(link, "https://127.0.0.1:4443/r/");
    if (got.id.empty()) {
        FUZZ_CHECK(got.message == "Copy a Dastrell replay link, then choose Import copied link." ||
                   got.message == "The copied replay link is incomplete.");
    } else {
        FUZZ_CHECK(setup::valid_id(got.id) && got.message.empty());
        FUZZ_CHECK(link.find(got.id) != std::string::npos);
    }
    return 0;
}
