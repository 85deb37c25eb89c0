#pragma once
// HTTPS requests to the online service through the system's curl program.
//
// Contract: both functions block the calling thread until curl has ended
// (at most about max_seconds) and are called from online tasks only, never
// from the interface thread. They keep no state; several tasks may run them
// at once, each with its own curl. Nothing is retried here: retrying and
// pausing are the callers' decisions.
//
// Failures: RetryTransfer is transient (keep the work, try later);
// LinkRequired (a RetryTransfer) means the service wants a verified pilot
// link on this device; a plain std::runtime_error is final. Every text is
// the English sentence for the player.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace setup {

class RetryTransfer : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LinkRequired : public RetryTransfer {
public:
    using RetryTransfer::RetryTransfer;
};

// What LinkRequired says wherever the link is found missing: by the service,
// or before asking it.
inline constexpr const char* link_required_sentence =
    "A verified pilot on this device is needed to upload saved scores.";

// curl's whole argument vector: program, the fixed options (HTTPS only,
// 8 s to connect, max_seconds in all, max_bytes of body, the status written
// after the body), then the caller's arguments in their order. curl takes
// the last value of a repeated option, so callers may narrow a limit.
std::vector<std::string> curl_arguments(const std::string& program, const std::vector<std::string>& arguments,
                                        std::uint64_t max_bytes, std::uint32_t max_seconds);

// Runs curl with the caller's request options and address and returns
// (status, body): the three status digits and the bytes before them. Any
// transport failure, and output longer than max_bytes + 3, throws
// RetryTransfer "Could not reach the replay server. Please try again.";
// curl's output is read as it arrives and curl is stopped once it passes
// that length, so memory stays bounded whatever the service sends.
std::pair<std::string, std::string> transfer_http(std::vector<std::string> arguments, std::uint64_t max_bytes,
                                                  std::uint32_t max_seconds);

// curl's output of a transfer that ended well, as (status, body): the last
// three bytes, which "--write-out" puts after the body, and the bytes before
// them. Output of at most 2 bytes throws RetryTransfer "Could not reach the
// replay server. Please try again.".
std::pair<std::string, std::string> split_curl_output(const std::string& output);

// transfer_http with 90 seconds; the body of a "200" answer, every other
// status as one of the three kinds of failure.
std::string transfer(std::vector<std::string> arguments, std::uint64_t max_bytes);

// The answer to one status: the body for "200", else throws as transfer does.
std::string answer_for_status(const std::string& status, std::string body);

}  // namespace setup
