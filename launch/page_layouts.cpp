/*
 * Turns measured pixel sizes into button sizes, gaps and columns for two pages, and answers a few
 * questions about scoring settings and practise choices. Each layout function fills its struct
 * from top to bottom, because later values are built from earlier ones: row heights decide the gap
 * that remains, and the label column decides the button widths. Nothing is drawn or remembered
 * here. Settings are only read, and the one object changed is the practise options handed in by
 * the caller.
 */
#include "launch/page_layouts.h"

#include <algorithm>
#include <cmath>

#include "base/vocabularies.h"

namespace setup {

PlayLayout play_layout(const PlayMetrics& m) {
    PlayLayout layout;
    const float h = m.height;
    layout.tight_spacing = h < 210;
    layout.spacing_y = layout.tight_spacing ? 4.0f : m.spacing_y;
    layout.heading = h >= 300;
    if (h < 210) {
        layout.choice_height = 30;
        layout.play_height = 36;
    } else if (h < 300) {
        layout.choice_height = 36;
        layout.play_height = 46;
    } else {
        layout.choice_height = std::min(0.14f * h, 62.0f);
        // Once the edition buttons stop growing the Play button has reached
        // its own cap as well.
        layout.play_height = 0.14f * h > 62.0f ? 90.0f : std::min(0.21f * h, 90.0f);
    }
    layout.choice_width = std::floor((m.width - m.spacing_x) / 2);
    layout.play_scale = h >= 300 ? 4 : 3;

    const float frame_with_spacing = m.frame_height + layout.spacing_y;
    // What remains after two button rows, Play, two text lines and a framed row is split into
    // four. At height 400 with spacing 8, text 20 and frame 28, 96 pixels remain and the gap is
    // 24. Too little room gives a negative rest, which the clamp turns into 0.
    const float rest = h - 2 * layout.choice_height - layout.play_height - 2 * m.text_line_height - frame_with_spacing -
                       4 * layout.spacing_y;
    layout.gap = std::clamp(std::floor(rest / 4), 0.0f, 45.0f);

    layout.toggle_padding_y = h < 210 ? 4.0f : 6.0f;
    layout.setup_button_height = h < 300 ? 40.0f : 46.0f;
    return layout;
}

bool scoring_fixed(const Preferences& settings) { return settings.get("game", vosca_scoring::key, "") == "true"; }

bool scoring_mixed(const Preferences& settings) {
    const std::string fixes = settings.get("game", vosca_scoring::key, "");
    if (fixes == "true" || fixes == "false") return false;
    int off = 0;
    for (const char* key : {"ostrevan_bomb_stock", "ostrevan_bonus_cap", "ostrevan_bonus_step"}) {
        // A missing key is not counted as off. Three keys set to "false" agree with each other, so
        // they are not mixed either.
        if (settings.get("game", key, "") == "false") ++off;
    }
    return off == 1 || off == 2;
}

PractiseLayout practise_layout(float width, float height, float text_line_height, int ships) {
    PractiseLayout layout;
    layout.tall = height >= 340;
    layout.label_width = width >= 600 ? 146.0f : 116.0f;
    layout.spacing = layout.tall ? 8.0f : 3.0f;
    layout.row_height =
        layout.tall ? std::min((height - 128) / 6, 46.0f) : std::clamp(std::floor((height - 52) / 6), 22.0f, 32.0f);
    layout.padding_y = std::max((layout.row_height - text_line_height) / 2, 0.0f);

    const float d = layout.label_width;
    const float b = layout.spacing;
    // A count of zero or less is treated as one ship, which keeps the division below valid.
    const int n = std::max(ships, 1);
    // Six buttons have five spaces between them. Rounding down keeps the row within the width: 800
    // wide gives (800 - 146 - 40) / 6, so 102.
    layout.stage_width = std::floor((width - d - 5 * b) / 6);
    layout.pair_width = std::floor((width - d - b) / 2);
    layout.ship_width = std::floor((width - d - static_cast<float>(n - 1) * b) / static_cast<float>(n));

    const float gap = layout.tall ? 24.0f : 12.0f;
    layout.column_width = std::floor((width - gap) / 2);
    layout.second_column_x = layout.column_width + gap;
    layout.slider_width = layout.column_width - d - 40;
    layout.value_x = layout.column_width - 34;

    if (layout.tall) {
        layout.note_wrap = width;
        layout.start_x = 0;
        layout.start_width = width;
        layout.start_height = 56;
        layout.start_scale = 3;
    } else {
        layout.note_wrap = width - 190;
        layout.start_x = width - 180;
        layout.start_width = 180;
        layout.start_height = 32;
        layout.start_scale = 2;
    }
    return layout;
}

bool choose_practise_start(practise::Options& options, int stage, bool start_at_boss) {
    if (stage == options.stage && start_at_boss == options.start_at_boss) return false;
    options.stage = stage;
    options.start_at_boss = start_at_boss;
    options.rank = practise::default_rank(stage, start_at_boss);
    return true;
}

}  // namespace setup
