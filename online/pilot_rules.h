#pragma once
// Rules the Pilot page applies to the names a player types, and the
// Japanese sentences of the device client's error kinds. Pure; any thread.
#include <cstdint>
#include <string>

namespace setup {

// A name the player may give a new pilot or a rename: a valid board name
// with at least one ASCII letter or digit that is not, ignoring ASCII case,
// one of the form's own placeholder texts ("pilot name", "your name",
// "no pilot set up"). Not trimmed here: callers trim what the field holds.
bool valid_new_pilot_name(const std::string& name);

// The Japanese sentence for a PilotCreateError or PilotRenameError kind
// (0 to 5); an unknown kind gives the sentence of "not confirmed".
const char* pilot_create_japanese(std::int32_t kind);
const char* pilot_rename_japanese(std::int32_t kind);

}  // namespace setup
