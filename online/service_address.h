#pragma once
// Where the online score and replay service lives, and the id rule every
// part of the online client shares.
//
// The address is a link-time choice, like the data tables: the shipped
// launcher links a constant (tables/shipped/service_address.cpp); test
// programs and the test launcher link an address that a test points at its
// stand-in service (tables/test/service_address.cpp). Nothing in the shipped
// program lets the environment move it.
#include <string>
#include <string_view>

namespace setup {

// The service's base address: "https://" and a host, no trailing slash.
// Request addresses are built as replay_server() + "/path".
std::string replay_server();

// The share-link prefix, replay_server() + "/r/". Share links are this
// prefix and a replay id; downloads add ".vkr". Fixed before any task runs
// and only read afterwards, so tasks may read it on any thread.
std::string replay_prefix();

// The curl program the online client runs: system_curl() in the shipped
// launcher; test programs may point it elsewhere to see a missing curl.
std::string curl_program();

// A replay id (and a pilot id): exactly 32 characters of 0-9 and a-f.
// Upper case is not an id.
constexpr bool valid_id(std::string_view text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace setup
