#include "online/transfer.h"

#include <SDL3/SDL.h>

#include <limits>
#include <memory>

#include "base/process.h"
#include "online/service_address.h"

namespace setup {
namespace {

constexpr const char* unreachable = "Could not reach the replay server. Please try again.";

// What curl printed, read as it arrives. `too_long` is set, and reading
// stops, as soon as the output would pass `limit` bytes.
struct Output {
    std::string bytes;
    bool too_long = false;
};

Output read_output(SDL_Process* process, std::uint64_t limit) {
    Output out;
    SDL_IOStream* stream = SDL_GetProcessOutput(process);
    if (stream == nullptr) return out;
    char buffer[65536];
    for (;;) {
        const std::size_t got = SDL_ReadIO(stream, buffer, sizeof buffer);
        if (got > 0) {
            if (out.bytes.size() + got > limit) {
                out.too_long = true;
                return out;
            }
            out.bytes.append(buffer, got);
            continue;
        }
        // SDL keeps the pipe non-blocking: nothing yet is not the end.
        if (SDL_GetIOStatus(stream) == SDL_IO_STATUS_NOT_READY) {
            SDL_Delay(2);
            continue;
        }
        return out;
    }
}

}  // namespace

std::vector<std::string> curl_arguments(const std::string& program, const std::vector<std::string>& arguments,
                                        std::uint64_t max_bytes, std::uint32_t max_seconds) {
    // "--disable" must come first so no curlrc of the player's changes the
    // request. No "--fail": every status reaches us through --write-out.
    std::vector<std::string> all = {program,
                                    "--disable",
                                    "--silent",
                                    "--proto",
                                    "=https",
                                    "--connect-timeout",
                                    "8",
                                    "--max-time",
                                    std::to_string(max_seconds),
                                    "--max-filesize",
                                    std::to_string(max_bytes),
                                    "--write-out",
                                    "%{http_code}"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

std::pair<std::string, std::string> transfer_http(std::vector<std::string> arguments, std::uint64_t max_bytes,
                                                  std::uint32_t max_seconds) {
    const std::vector<std::string> all = curl_arguments(curl_program(), arguments, max_bytes, max_seconds);
    std::vector<const char*> argv;
    argv.reserve(all.size() + 1);
    for (const auto& argument : all) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    const ChildProcess process = start_curl(argv.data(), true);
    if (!process) throw RetryTransfer("Cannot start curl. Install curl to use replay links.");

    // curl ignores --max-filesize for a chunked reply, so the bound on what
    // we hold is ours: the body limit and the three status digits.
    const std::uint64_t limit = max_bytes > std::numeric_limits<std::uint64_t>::max() - 3 ? max_bytes : max_bytes + 3;
    const Output out = read_output(process.get(), limit);
    if (out.too_long) {
        SDL_KillProcess(process.get(), true);
        SDL_WaitProcess(process.get(), true, nullptr);
        throw RetryTransfer(unreachable);
    }
    // The pipe can close a moment before curl has exited.
    SDL_WaitProcess(process.get(), true, nullptr);
    const int code = curl_exit_code(process.get());
    if (code != 0) throw RetryTransfer(unreachable);
    return split_curl_output(out.bytes);
}

std::pair<std::string, std::string> split_curl_output(const std::string& output) {
    if (output.size() <= 2) throw RetryTransfer(unreachable);
    const std::size_t split = output.size() - 3;
    return {output.substr(split), output.substr(0, split)};
}

std::string answer_for_status(const std::string& status, std::string body) {
    if (status == "200") return body;
    if (status == "401") throw LinkRequired(link_required_sentence);
    if (status == "429") throw RetryTransfer("Too many requests. Try again in a minute.");
    if (status == "408" || status.starts_with('5')) throw RetryTransfer("Replay service temporarily unavailable.");
    if (status == "404") throw std::runtime_error("This replay link could not be found.");
    // The service explains a refused request in a short body; an empty one
    // explains nothing, so it gets the generic sentence.
    if ((status == "400" || status == "409" || status == "422") && !body.empty() && body.size() <= 200) {
        throw std::runtime_error(body);
    }
    throw std::runtime_error("Replay server returned HTTP " + status + ".");
}

std::string transfer(std::vector<std::string> arguments, std::uint64_t max_bytes) {
    auto [status, body] = transfer_http(std::move(arguments), max_bytes, 90);
    return answer_for_status(status, std::move(body));
}

}  // namespace setup
