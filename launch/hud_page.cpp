// The HUD page: the rank display, where each HUD item shows, and the
// gameplay overlays. Positions are shared, so no position is offered to two
// items; the rank, units and position choices are page choices written when
// the page is left, the overlays are written at once.
// It holds the members of the state object, Wizard, for the HUD page.
#include <imgui.h>

#include <array>
#include <string>

#include "base/vocabularies.h"
#include "launch/settings_rules.h"
#include "shell/drawing_kit.h"
#include "shell/wizard.h"

namespace setup {

namespace {

using vosca_extend::Position;
using vosca_hud::Item;

// Position's numeric value is the index here and in the Japanese table below, so both tables must
// list their six names in the order of that enum. The same numbering indexes the six flags
// returned by available_positions.
constexpr std::array<const char*, 6> position_names = {"Off",          "Top centre",    "Bottom left",
                                                       "Bottom right", "Bottom centre", "Top right"};
constexpr std::array<const char*, 6> position_names_ja = {"オフ", "上中央", "左下", "右下", "下中央", "右上"};

const char* position_name(bool ja, Position position) {
    // The lookup does no range check, so the position must convert to an index from 0 to 5.
    return (ja ? position_names_ja : position_names)[static_cast<std::size_t>(position)];
}

const char* conflict_tip(bool ja) {
    return tr(ja, "Another HUD item uses this position.", "別のHUD表示がこの位置を使用中です。");
}

// The tooltip of the last item, placed by the kit clear of the tabs and of
// the controls around it, like every page's tooltips.
void quiet_tooltip(const char* tooltip) { item_tooltip(tooltip, ImGuiHoveredFlags_NoSharedDelay); }

// A disabled entry says why it cannot be chosen.
void conflict_tooltip_if_hovered(bool ja) {
    // ImGui reports a disabled item as not hovered unless AllowWhenDisabled is given, and the
    // entries that need this tip are the disabled ones. The test looks at the last item drawn, so
    // the call must come straight after that entry.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", conflict_tip(ja));
    }
}

// A row label with its tooltip, then room for a combo of at most 280 pixels.
void combo_label(const char* label, const char* tooltip) {
    setting_label(label);
    quiet_tooltip(tooltip);
    // The width applies to the next item alone, so the combo must follow at once. It is measured
    // after the label is drawn: with 200 pixels left the combo gets 200, with 500 left it gets
    // 280.
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, 280.0f));
}

// The values are matched to the members of HudPlacement by order alone. Several are positions, so
// two swapped entries could compile and still report the wrong item as holding a place.
HudPlacement placement_of(const Wizard& w) {
    return {w.credits_position,     w.rank_hud,     w.rank_hud_location,
            w.next_extend_position, w.fps_position, w.p2_prompt_position};
}

// The position combo of one item: true with `position` set when the player
// chose another position.
bool position_combo(bool ja, const HudPlacement& placement, const char* label, const char* id, Item item,
                    Position& position, const char* tooltip) {
    // The flags are taken once, before the list is drawn, so a choice made inside the loop does
    // not change which entries are open in that frame.
    const std::array<bool, 6> free = available_positions(placement, item);
    const auto stored = static_cast<std::size_t>(position);
    // The stored position may be held by another item. If 2 is stored and its flag is false, the
    // preview says hidden, entry 2 is disabled and no entry is marked; picking a free entry 5 then
    // stores 5 and returns true.
    const bool shown = free[stored];
    combo_label(label, tooltip);
    const char* preview =
        shown ? position_name(ja, position) : tr(ja, "Hidden · position in use", "非表示（位置が使用中）");
    bool changed = false;
    if (combo_with_tooltip(id, preview, tooltip)) {
        for (std::size_t i = 0; i < free.size(); ++i) {
            const bool selected = shown && i == stored;
            // Clicking the entry already in force is not a change, so the function returns false
            // and the caller takes no follow-up step.
            if (ImGui::Selectable(position_name(ja, static_cast<Position>(i)), selected,
                                  free[i] ? 0 : ImGuiSelectableFlags_Disabled) &&
                !selected && free[i]) {
                position = static_cast<Position>(i);
                changed = true;
            }
            if (!free[i]) conflict_tooltip_if_hovered(ja);
            // The default focus goes to the current entry when the list opens, so keyboard or
            // gamepad movement starts there.
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return changed;
}

}  // namespace

// Each row asks for a new placement_of(*this) instead of sharing one made at the top. A position
// taken in one row is therefore already accounted for in the rows below it during the same frame.
void Wizard::hud_page() {
    const bool ja = japanese;
    // This one style variable is popped on the last line, so a return added in between would leave
    // the style stack unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 4.0f));

    // A [display] overlay switch, written at once.
    const auto overlay_checkbox = [&](const char* label, std::string_view key, const char* tooltip) {
        // A string_view need not end in a null character, so the key is copied into a string
        // before c_str() is passed on.
        const std::string name(key);
        // The state is read from the settings on each call and not held in a member. Only the
        // exact word "true" ticks the box; a missing key leaves it clear.
        bool on = settings_ini.get("display", name, "false") == "true";
        if (ImGui::Checkbox(label, &on)) save_preference("display", name.c_str(), on ? "true" : "false");
        quiet_tooltip(tooltip);
    };

    ImGui::SeparatorText(tr(ja, "Rank", "ランク"));
    // The ID scope keeps the ids of these rows apart from rows with the same label elsewhere in
    // the window.
    ImGui::PushID("rank-section");
    {
        const char* display_tip =
            tr(ja, "Shows Rank as a number, a graph, or both.", "ランクを数値、グラフ、または両方で表示します。");
        const std::array<const char*, 4> names = {tr(ja, "Off", "オフ"), tr(ja, "Number", "数値"),
                                                  tr(ja, "Graph", "グラフ"), tr(ja, "Both", "両方")};
        // The rank stores an index into its own list of locations, so rank_position must turn it
        // into a Position before it can index the flags.
        const bool location_free = available_positions(
            placement_of(*this), Item::rank)[static_cast<std::size_t>(rank_position(rank_hud_location))];
        std::array<vosca_menu::OptionChoice, 4> choices;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            // Off and the mode in force stay enabled even when the location is taken. With
            // rank_hud at 1 and the place held by another item, Off and Number can be chosen while
            // Graph and Both are disabled and show the conflict tip.
            const bool enabled = i == 0 || static_cast<int>(i) == rank_hud || location_free;
            choices[i] = {names[i], enabled, enabled ? display_tip : conflict_tip(ja)};
        }
        // The display mode is part of the placement, so changing it can alter which positions are
        // open to Next Extend. That choice is refreshed here and again when the rank's location
        // changes below.
        if (vosca_menu::option_row(tr(ja, "Display", "表示"), rank_hud, choices, display_tip)) {
            refresh_next_extend_choice();
        }
        // The result is not needed: the units are not part of the placement, so no other row
        // depends on them.
        vosca_menu::option_row<2>(
            tr(ja, "Units", "単位"), rank_units, {tr(ja, "Absolute", "実数"), tr(ja, "Percentage", "割合")},
            tr(ja, "Absolute shows 0–255. Percentage scales it to 0–100. The game's difficulty is unchanged.",
               "実数は0〜255、割合は0〜100で表示します。難易度は変わりません。"));
    }
    ImGui::PopID();

    ImGui::SeparatorText(tr(ja, "HUD positions", "HUDの位置"));
    {
        // The rank's combo always shows its stored location: its disabled
        // entry and display choices already say when another item holds it.
        const char* tip = tr(ja, "Place Rank inside the game picture.", "ゲーム画面の中でランクの位置を選びます。");
        const std::array<bool, 6> free = available_positions(placement_of(*this), Item::rank);
        combo_label(tr(ja, "Rank", "ランク"), tip);
        const char* preview = position_name(ja, rank_position(rank_hud_location));
        if (combo_with_tooltip("##rank-position", preview, tip)) {
            // The list walks the rank's own locations, not all six positions, and stores the
            // location's index. Hiding the rank is done with the Display row above.
            for (int location = 0; location < static_cast<int>(vosca_rank::locations.size()); ++location) {
                const Position at = rank_position(location);
                const bool enabled = free[static_cast<std::size_t>(at)];
                const bool selected = location == rank_hud_location;
                if (ImGui::Selectable(position_name(ja, at), selected, enabled ? 0 : ImGuiSelectableFlags_Disabled) &&
                    !selected && enabled) {
                    rank_hud_location = location;
                    refresh_next_extend_choice();
                }
                if (!enabled) conflict_tooltip_if_hovered(ja);
                // A stored location held by another item is still drawn as selected, but it is
                // disabled and so is not given the default focus.
                if (selected && enabled) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
    }
    if (position_combo(ja, placement_of(*this), tr(ja, "Next Extend", "次のエクステンド"), "##extend-position",
                       Item::next_extend, next_extend_position,
                       tr(ja, "Shows the score needed for the next extra life. Off hides it.",
                          "次のエクステンドに必要な得点を表示します。オフで非表示にします。"))) {
        // The flag is set only when the player picks a different position in this combo, not when
        // the rank rows call for a refresh.
        next_extend_dirty = true;
    }
    // The result is dropped here and for the credits below, because position_combo has already
    // written the choice through its reference and no flag goes with it.
    position_combo(
        ja, placement_of(*this), ja ? vosca_fps::label_ja : vosca_fps::label, "##fps-position", Item::fps, fps_position,
        tr(ja, "Game updates per second, not the display refresh rate.", "ゲーム内の毎秒の更新回数を表示します。"));
    position_combo(ja, placement_of(*this), tr(ja, "Credits", "クレジット"), "##credits-position", Item::credits,
                   credits_position,
                   tr(ja, "Move or hide the original credit count.", "クレジット表示を移動・非表示にします。"));
    {
        const char* tip = tr(ja, "Set the flashing Player 2 prompt. This does not change joining or scores.",
                             "2Pの案内表示です。参加やスコアには影響しません。");
        // This prompt has two choices, so any stored position other than top right is shown as
        // Off.
        const bool on = p2_prompt_position == Position::top_right;
        const bool top_right_free = p2_top_right_available(placement_of(*this));
        combo_label(tr(ja, "Player 2 prompt", "2Pの案内"), tip);
        if (combo_with_tooltip("##p2-position", position_name(ja, on ? Position::top_right : Position::off), tip)) {
            if (ImGui::Selectable(position_name(ja, Position::top_right), on,
                                  top_right_free ? 0 : ImGuiSelectableFlags_Disabled) &&
                !on && top_right_free) {
                p2_prompt_position = Position::top_right;
            }
            if (!top_right_free) conflict_tooltip_if_hovered(ja);
            if (on) ImGui::SetItemDefaultFocus();
            // Off needs no availability check because hiding the prompt takes no place. Both
            // entries test the value of on read before the list was drawn.
            if (ImGui::Selectable(position_name(ja, Position::off), !on) && on) p2_prompt_position = Position::off;
            if (!on) ImGui::SetItemDefaultFocus();
            ImGui::EndCombo();
        }
    }

    ImGui::Spacing();
    ImGui::SeparatorText(tr(ja, "Gameplay overlays", "プレイ中の表示"));
    overlay_checkbox(tr(ja, "Show hitboxes", "当たり判定を表示"), vosca_hitboxes::key,
                     tr(ja, "Show attack and damage areas. F10 switches this on or off during play.",
                        "攻撃やダメージの当たり判定を表示します。プレイ中はF10で切り替えます。"));
    if (settings_ini.get("display", std::string(vosca_hitboxes::key), "false") == "true") {
        // A missing or unknown style word gives a negative index, and the first style is then
        // shown. Nothing is written until the player picks a style.
        const int stored = vocabulary_index(vosca_hitboxes::style_values,
                                            settings_ini.get("display", std::string(vosca_hitboxes::style_key), ""));
        int style = stored < 0 ? 0 : stored;
        if (vosca_menu::option_row(tr(ja, "Style", "表示方法"), style,
                                   ja ? vosca_hitboxes::style_names_ja : vosca_hitboxes::style_names,
                                   tr(ja, "Choose thin lines, thick outlines, or translucent fill.",
                                      "細い線、太い線、半透明の塗りつぶしから選べます。"))) {
            // data() hands over a bare pointer, so the key and the style words must be
            // null-terminated, as string literals are. The words must also keep the order of the
            // style names, since one index serves both.
            save_preference("display", vosca_hitboxes::style_key.data(),
                            vosca_hitboxes::style_values[static_cast<std::size_t>(style)].data());
        }
    }
    // The rows come from the table, so an entry added there gets its checkbox here without further
    // code.
    for (const vosca_point_display::Overlay& overlay : vosca_point_display::overlays) {
        overlay_checkbox(ja ? overlay.label_ja : overlay.label, overlay.key, ja ? overlay.help_ja : overlay.help);
    }
    overlay_checkbox(tr(ja, "Boss health", "ボスの体力"), "show_boss_health",
                     tr(ja, "Gold bars marked BOSS show the main health. Short blue bars show each part\u2019s health.",
                        "金色のBOSSゲージは本体の体力、短い青色のゲージは各部位の体力を示します。"));
    overlay_checkbox(tr(ja, "Show enemy health bars", "敵の体力ゲージを表示"), "show_enemy_health",
                     tr(ja, "Show health for everything you can damage, including bosses and their parts.",
                        "ボス本体や各部位を含め、ダメージを与えられるすべての対象に体力ゲージを表示します。"));

    ImGui::PopStyleVar();
}

}  // namespace setup
