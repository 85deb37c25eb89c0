/*
 * Hashes a message through one routine that owns the API handles and lets a feeder supply the
 * bytes. The feeder passes its pieces in order to a callback and reports false once one is
 * refused. A file goes in as a single piece, while the zeros reuse one buffer as often as needed.
 */
#include "support/reference_sha1.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

namespace testing_support {

namespace {

// The Cryptography API's SHA-1 of the pieces `feed` hands to its callback.
std::string bcrypt_sha1(const std::function<bool(const std::function<bool(const char*, std::size_t)>&)>& feed) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA1_ALGORITHM, nullptr, 0) != 0) return "no SHA-1 provider";
    unsigned char digest[20] = {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    // From here ok chains the steps: after a failure the && skips the later ones, but the clean-up
    // below still runs.
    bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
    ok = ok && feed([&](const char* data, std::size_t size) {
             // An empty piece succeeds without a call, as the data pointer of an empty vector may
             // be null. An empty file therefore gets the digest of an empty message.
             return size == 0 || BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data)),
                                                static_cast<ULONG>(size), 0) == 0;
         });
    ok = ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    // The hash is destroyed before the provider it was created from is closed.
    if (hash != nullptr) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok) return "hash failed";
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        // The high four bits come first: 0x2f gives "2", then "f".
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

}  // namespace

std::string reference_sha1(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot open";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bcrypt_sha1([&](const auto& hash) { return hash(bytes.data(), bytes.size()); });
}

std::string reference_sha1_of_zeros(std::uint64_t count) {
    const std::vector<char> zeros(1 << 20, '\0');
    return bcrypt_sha1([&](const auto& hash) {
        for (std::uint64_t left = count; left > 0;) {
            // Compared before the cast, so a large count is not cut where std::size_t is narrower.
            // A count of 2,500,000 goes out as 1,048,576 twice and then 402,848; a count of 0
            // sends nothing.
            const std::size_t piece = left < zeros.size() ? static_cast<std::size_t>(left) : zeros.size();
            if (!hash(zeros.data(), piece)) return false;
            left -= piece;
        }
        return true;
    });
}

}  // namespace testing_support
