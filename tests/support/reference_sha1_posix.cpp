/*
 * Lets the shell pipe the message into sha1sum and cuts the digest out of the line it prints. Both
 * public functions differ only in the command that produces the bytes.
 */
#include "support/reference_sha1.h"

#include <cstdio>

namespace testing_support {

namespace {

// sha1sum's digest of what the shell command writes.
std::string sha1sum_of_command(const std::string& producer) {
    const std::string command = producer + " | /usr/bin/sha1sum";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    // The line goes on with spaces and a name after the digest, whose 160 bits take 40 hex digits.
    return read ? std::string(line).substr(0, 40) : "no output";
}

}  // namespace

std::string reference_sha1(const std::filesystem::path& file) {
    return sha1sum_of_command("/bin/cat '" + file.string() + "'");
}

// head ends the endless /dev/zero after count bytes, so a huge message needs no file.
std::string reference_sha1_of_zeros(std::uint64_t count) {
    return sha1sum_of_command("/usr/bin/head -c " + std::to_string(count) + " /dev/zero");
}

}  // namespace testing_support
