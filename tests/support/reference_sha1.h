#pragma once
// A file's SHA-1 from the system's own implementation, as 40 lower-case hex
// digits, to check ours against: sha1sum on POSIX, the Cryptography API on
// Windows. A failure gives a text that is not a digest.
#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

std::string reference_sha1(const std::filesystem::path& file);

// The same for a message of `count` zero bytes, made as it is read.
std::string reference_sha1_of_zeros(std::uint64_t count);

}  // namespace testing_support
