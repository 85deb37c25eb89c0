#pragma once
// Recording a newly created pilot in the data folder's two files at once.
#include <filesystem>

#include "base/settings_reset.h"
#include "online/pilot_device.h"

namespace setup {

// A confirmed new pilot: "settings.ini" gets sharing switched off and the
// pilot's name ("online"/"automatic_scores" "off", both upload switches
// "false", "online"/"board_name" and "replays"/"pilot" the name), and
// "pilot.ini" the "pilot" section (id, device, "device_owned" "true") with the
// unfinished creation's keys emptied. Both files change or neither does, by
// the settings transaction (base/settings_reset.h), so no pilot is ever in
// one file and not the other, even after a crash between the two writes.
// Throws that transaction's failures. Interface thread.
void record_new_pilot(const std::filesystem::path& root, const PilotLink& link, const ResetProbe& probe = {});

}  // namespace setup
