#pragma once
// Layouts and choice rules of the Play and Practise pages as pure functions:
// the pages measure the toolkit's sizes, ask these and only draw. Sizes are
// pixels of the page's available content region.
#include <string>

#include "base/preferences.h"
#include "launch/practise.h"

namespace setup {

// --- Play page ---

// What the Play page measures before laying itself out.
struct PlayMetrics {
    float width = 0;      // available content width W
    float height = 0;     // available content height H
    float spacing_x = 0;  // the style's item spacing (sx, sy)
    float spacing_y = 0;
    float text_line_height = 0;  // the font size
    float frame_height = 0;      // a framed widget's height, without spacing
};

struct PlayLayout {
    bool tight_spacing = false;     // H below 210: item spacing (sx, 4) pushed for the page
    float spacing_y = 0;            // the vertical item spacing in force
    bool heading = false;           // "Select edition" heading above the edition buttons
    float choice_height = 0;        // edition and scoring buttons
    float choice_width = 0;         // two on a line
    float play_height = 0;          // the Play button, full width
    int play_scale = 0;             // pixel-font scale of the Play button
    float gap = 0;                  // vertical space between the groups, 0 to 45
    float toggle_padding_y = 0;     // frame padding of the "Record replay" toggle (x is 30)
    float setup_button_height = 0;  // "Set up ..." button when the edition's data is missing
};

PlayLayout play_layout(const PlayMetrics& metrics);

// The bomb scoring choice read from "settings.ini": Fixed only for the exact
// word "true" of [game] scoring_fixes.
bool scoring_fixed(const Preferences& settings);

// The older per-rule keys were set differently (one or two of the three hold
// "false") and scoring_fixes itself decides nothing: the player is told why
// Original is active.
bool scoring_mixed(const Preferences& settings);

// --- Practise page ---

struct PractiseLayout {
    bool tall = false;      // H at least 340
    float label_width = 0;  // label column d: choices and sliders start here
    float spacing = 0;      // item spacing, both ways, pushed for the whole page
    float row_height = 0;   // r: choice buttons and sliders of the choice rows
    float padding_x = 5;    // frame padding of the choice rows
    float padding_y = 0;
    float stage_width = 0;      // six stage buttons
    float pair_width = 0;       // "Start at" and "After clear" buttons
    float ship_width = 0;       // one of the offered ships
    float column_width = 0;     // c: each of the two slider columns
    float second_column_x = 0;  // where the second slider column starts
    float slider_width = 0;     // slider after the label column of its column
    float value_x = 0;          // the value's x within its column
    float note_wrap = 0;        // short layout: the note's wrap width (tall: wraps at the edge)
    float start_x = 0;          // the start button's x (short: on the note's line)
    float start_width = 0;
    float start_height = 0;
    int start_scale = 0;
};

// `ships` is the number of offered ships (3 or 4).
PractiseLayout practise_layout(float width, float height, float text_line_height, int ships);

// Applies the stage and start point chosen on the page this frame: when
// either differs from the set-up, both are stored and the rank becomes the
// default start rank of the new pair; choosing what is already selected
// changes nothing, so a rank moved by hand stays. True when it changed.
bool choose_practise_start(practise::Options& options, int stage, bool start_at_boss);

}  // namespace setup
