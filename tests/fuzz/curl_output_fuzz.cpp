// curl's output (the body, then the three status digits "--write-out"
// adds) split into status and body, and the answer made of them, any bytes.
// Output too short to hold a status is a transport failure; otherwise the
// status and body put together are the output; only "200" gives the body,
// whole; the service's own explanation of a refused request is its body;
// and every other answer is a failure with a sentence.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "fuzz_input.h"
#include "online/transfer.h"

namespace {

// An exception's text as it reaches the player: up to its first NUL byte.
std::string shown(const std::string& text) { return text.c_str(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string output = input.rest();

    std::pair<std::string, std::string> split;
    try {
        split = setup::split_curl_output(output);
    } catch (const setup::RetryTransfer& failure) {
        FUZZ_CHECK(output.size() <= 2);
        FUZZ_CHECK(std::string(failure.what()) == "Could not reach the replay server. Please try again.");
        return 0;
    }
    const auto& [status, body] = split;
    FUZZ_CHECK(status.size() == 3 && body + status == output);

    try {
        const std::string answer = setup::answer_for_status(status, body);
        FUZZ_CHECK(status == "200" && answer == body);
    } catch (const setup::RetryTransfer& failure) {
        const std::string text = failure.what();
        FUZZ_CHECK(status == "401" || status == "429" || status == "408" || status[0] == '5');
        FUZZ_CHECK(!text.empty() && text.back() == '.');
    } catch (const std::runtime_error& failure) {
        const std::string text = failure.what();
        FUZZ_CHECK(status != "200");
        const bool explained =
            (status == "400" || status == "409" || status == "422") && !body.empty() && body.size() <= 200;
        FUZZ_CHECK(explained ? text == shown(body)
                             : text == "This replay link could not be found." ||
                                   text == shown("Replay server returned HTTP " + status + "."));
        FUZZ_CHECK((text == "This replay link could not be found.") == (status == "404") || explained);
    }
    return 0;
}
