// What the self-update reads from the download site: the release manifest,
// the release notes and version texts, all outside input. A manifest is
// refused with the player's sentence or gives a package that is well formed
// and newer; notes are refused whole or give two to four clean lines; a
// version that is taken writes back as the same text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "update/release.h"

namespace {

bool lower_hex(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = setup::update_detail;
    fuzz::Input input(data, size);
    const bool text_notes = (input.byte() & 1) != 0;
    const std::string installed = input.until('\n');
    const std::string package_name = input.until('\n');
    const std::string manifest = input.rest();

    // Version texts: taken ones write back unchanged, and only taken ones
    // make a notes address.
    for (const std::string& text : {installed, package_name, manifest}) {
        const auto parsed = detail::version(text);
        if (parsed) {
            FUZZ_CHECK(std::to_string((*parsed)[0]) + "." + std::to_string((*parsed)[1]) + "." +
                           std::to_string((*parsed)[2]) ==
                       text);
        }
        FUZZ_CHECK(setup::release_notes_url(text, text_notes).empty() == !parsed);
    }

    try {
        const auto package = setup::newer_package(manifest, installed, package_name);
        if (package) {
            const auto release = detail::version(package->version);
            const auto current = detail::version(installed);
            FUZZ_CHECK(release && current && *current < *release);
            FUZZ_CHECK(package->file == package_name);
            FUZZ_CHECK(package->sha256.size() == 64 && lower_hex(package->sha256));
            FUZZ_CHECK(package->size >= 1 && package->size <= 536870912);
        }
    } catch (const std::runtime_error& refused) {
        FUZZ_CHECK(std::string(refused.what()).ends_with("."));
    }

    const auto notes = setup::parse_release_notes(manifest);
    FUZZ_CHECK(notes.empty() || (notes.size() >= 2 && notes.size() <= 4));
    for (const std::string& line : notes) {
        FUZZ_CHECK(!line.empty() && line.size() <= 238);
        for (unsigned char c : line) FUZZ_CHECK(c >= 32 && c != 127);
    }
    return 0;
}
