// The pilot service's replies: a device start (code and token) and a pilot
// (id and name). A reply is either refused or read into parts that have the
// exact forms the device client relies on, taken from the reply unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/preferences.h"
#include "fuzz_input.h"
#include "online/pilot_device.h"
#include "online/service_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string body = input.rest();

    const setup::DeviceGrant grant = setup::read_device_grant(body);
    FUZZ_CHECK(grant.code == body.substr(0, 8));
    if (grant.token) {
        FUZZ_CHECK(body.size() == 73 && *grant.token == body.substr(9));
        FUZZ_CHECK(grant.token->find_first_not_of("0123456789abcdef") == std::string::npos);
    }

    if (const auto reply = setup::read_pilot_reply(body)) {
        FUZZ_CHECK(setup::valid_id(reply->id) && setup::valid_board_name(reply->name));
        FUZZ_CHECK(reply->id + "\n" + reply->name == body);
    }
    return 0;
}
