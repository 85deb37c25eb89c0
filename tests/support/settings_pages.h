#pragma once
// Fixtures of the settings pages' tests: a data folder whose "settings.ini"
// keeps every online feature off (so no page reaches for the service), and
// the value a page left in a settings file.
#include <optional>
#include <string>

#include "base/types.h"
#include "support/page_harness.h"

namespace testing_support {

// The [online] section that keeps automatic scores and uploads off.
extern const std::string online_defaults;

// Harness options that write online_defaults + `settings` as "settings.ini"
// and, when not empty, `launcher` as "launcher.ini".
HarnessOptions with_settings(std::string settings, std::string launcher = "");

// The same with the synthetic Saturn disc installed as "disc".
HarnessOptions with_saturn_disc(std::string settings = "");

// Runs a pass, shows `page` and runs the two passes that draw it settled.
void open_page(PageHarness& ui, setup::Page page);

// Opens a combo by its id and runs the passes that show its list; fails the
// test when the page has no such combo.
void open_combo(PageHarness& ui, const char* id);

// The page's scrolling child, whose rectangle is the page's content region.
std::optional<DrawnItem> page_content(const PageHarness& ui);

// The value of `key` in `section` of `file` in the data folder, as the file
// is now; "<absent>" when it is not there.
std::string stored(const PageHarness& ui, const std::string& section, const std::string& key,
                   const std::string& file = "settings.ini");

}  // namespace testing_support
