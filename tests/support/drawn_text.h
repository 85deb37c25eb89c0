#pragma once
// The text the last rendered frame drew inside an area of the screen, read
// back from the glyph quads of its draw lists: what the player saw, whatever
// label or ID the widget had.
//
// Contract: the interface thread of a test program, after a pass of the page
// harness has rendered a frame with the toolkit context it started.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/item_recorder.h"

namespace testing_support {

// The characters whose glyphs lie inside `area`, line by line from the top
// (lines joined by "\n"), each line left to right, from the front-most
// window that drew text there. A gap between two glyphs
// as wide as blanks of the font becomes that many blanks; blanks before the
// first glyph of a line draw nothing and are not seen.
std::string drawn_text(const Rect& area);

// The first visible item of `items` labelled exactly `label` over which
// `shown` was drawn (by `drawn_text`), with that text as its `text`: rows and
// buttons whose label is an ID of their own and whose text the page draws.
std::optional<DrawnItem> find_drawn(const std::vector<DrawnItem>& items, std::string_view label,
                                    std::string_view shown);

// Every visible item of `items` labelled exactly `label`, each with the text
// drawn over it as its `text`.
std::vector<DrawnItem> all_drawn(const std::vector<DrawnItem>& items, std::string_view label);

}  // namespace testing_support
