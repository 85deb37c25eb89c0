/*
 * Gathers a new pilot's keys as changes in two stores, then passes both to one transaction that
 * writes the files together.
 */
#include "online/pilot_record.h"

#include "base/preferences.h"

namespace setup {

void record_new_pilot(const std::filesystem::path& root, const PilotLink& link, const ResetProbe& probe) {
    // Stores used only for their changes: each is written into the file's
    // text as the transaction reads it.
    Preferences settings(root / "settings.ini");
    // Sharing starts off even if the player chose it; poll_pilot switches it on afterwards in a
    // separate save.
    settings.set("online", "automatic_scores", "off");
    settings.set("online", "score_uploads", "false");
    settings.set("online", "replay_uploads", "false");
    settings.set("online", "board_name", link.name);
    settings.set("replays", "pilot", link.name);
    Preferences pilot(root / "pilot.ini");
    pilot.set("pilot", "id", link.id);
    pilot.set("pilot", "device", link.device);
    pilot.set("pilot", "device_owned", "true");
    pilot.set(native_pilot_section, "code", "");
    // The Pilot page reads an empty name as no creation pending.
    pilot.set(native_pilot_section, "attempted_name", "");
    // The callbacks refer to local stores, so they must run before this function returns.
    replace_settings_together(root,
                              {{"settings.ini", [&](const std::string& current) { return settings.rendered(current); }},
                               {"pilot.ini", [&](const std::string& current) { return pilot.rendered(current); }}},
                              probe);
}

}  // namespace setup
