// The Pilot page's content: the sharing switch, the pilot line, creating a
// pilot on this device and renaming a linked one. The frame draws the page's
// heading and its Back button around it.
// It holds the members of the state object, Wizard, for the Pilot page.
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>

#include "base/own_thread.h"
#include "online/pilot_device.h"
#include "online/pilot_rules.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {
namespace {

constexpr ImVec4 label_colour{1.0f, 0.976f, 0.92f, 1.0f};
constexpr float field_width = 330.0f;
constexpr float button_height = 40.0f;

void field_label(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, label_colour);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

// Takes the smaller of the space left and field_width, so a narrow window shrinks the field
// instead of letting it run past the edge.
void set_field_width() { ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, field_width)); }

// The field's text: what the player typed, up to the buffer's end.
std::string field_text(const std::array<char, 64>& buffer) {
    // std::find stops at the first zero, or at the end if there is none, so the text never reads
    // past the 64 characters. Trimming lets the checks and comparisons on this page ignore blanks
    // around the name.
    return trim(std::string(buffer.begin(), std::find(buffer.begin(), buffer.end(), '\0')));
}

}  // namespace

// Draws the page body from top to bottom. It passes false to share_scores_control, which then
// writes its description in the page and leaves pilot_message to the last line here, so an error
// is shown once.
void Wizard::score_setup() {
    share_scores_control(false);
    // The upload switches appear for a linked pilot only while the score queue is empty, which is
    // also when the sharing switch above reads as off.
    if (pilot_linked() && settings_ini.score_queue().empty()) {
        if (ImGui::CollapsingHeader(tr(japanese, "Upload options", "アップロード設定"))) {
            bool replay_uploads = settings_ini.online_enabled("replay_uploads");
            if (ImGui::Checkbox(tr(japanese, "Allow replay uploads", "リプレイの送信を許可"), &replay_uploads)) {
                // Replay uploads off takes score uploads with them.
                save_preference("online", "replay_uploads", replay_uploads ? "true" : "false");
                include_score = settings_ini.online_enabled("score_uploads");
            }
            bool scores = settings_ini.online_enabled("score_uploads");
            // The setting is read again after the replay checkbox was handled, so turning replays
            // off disables the score switch in the same frame.
            ImGui::BeginDisabled(!settings_ini.online_enabled("replay_uploads"));
            if (ImGui::Checkbox(tr(japanese, "Allow score uploads", "スコアの送信を許可"), &scores)) {
                save_preference("online", "score_uploads", scores ? "true" : "false");
                include_score = settings_ini.online_enabled("score_uploads");
            }
            ImGui::EndDisabled();
        }
    }
    ImGui::Spacing();
    pilot_status();
    pilot_name_input();
    pilot_controls();
    if (!upload_status.empty()) body_text(upload_status, muted);
    if (!pilot_message.empty()) body_text(pilot_message, error_color);
}

// Draws the sharing switch, or nothing without a linked pilot. The box works on a local copy taken
// from the score queue each frame, so after a failed save it falls back to the stored state. With
// tooltip set, the description waits for the mouse and any error is drawn here.
void Wizard::share_scores_control(bool tooltip) {
    if (!pilot_linked()) return;
    bool sharing = !settings_ini.score_queue().empty();
    // Locked during a rename: the save below writes the current name again, which the rename is
    // about to replace.
    ImGui::BeginDisabled(rename_task.valid());
    if (ImGui::Checkbox(tr(japanese, "Share scores and replays", "スコアとリプレイを公開する"), &sharing)) {
        save_score_choice(sharing, settings_ini.leaderboard_name());
    }
    ImGui::EndDisabled();
    const char* description = tr(japanese, "Publishes future eligible scores and replays under your pilot name.",
                                 "今後の対象スコアとリプレイがパイロット名で公開されます。");
    if (tooltip) {
        // The flag keeps the description readable while a rename has the switch disabled.
        if (tooltip_allowed(ImGuiHoveredFlags_AllowWhenDisabled)) show_tooltip(description, 360.0f);
        if (!pilot_message.empty()) body_text(pilot_message, error_color);
    } else {
        body_text(description, muted);
    }
}

// Tells three cases apart: a linked pilot, no stored id, and a stored id whose link does not hold
// on this device.
void Wizard::pilot_status() {
    if (pilot_linked()) {
        body_text(std::string(tr(japanese, "Pilot: ", "パイロット：")) + settings_ini.leaderboard_name(), accent);
        return;
    }
    body_text(pilot_ini.get("pilot", "id", "").empty()
                  ? tr(japanese, "No pilot set up", "パイロット未設定")
                  : tr(japanese, "This pilot cannot be verified on this device. Sharing is off.",
                       "この端末でパイロットを確認できません。公開はオフです。"),
              muted);
    // Reached only without a linked pilot. An unset count or zero shows nothing; 1 gives "1
    // eligible run saved on this device." and 5 takes the plural.
    if (eligible_runs && *eligible_runs > 0 && !settings_ini.score_queue().empty()) {
        const std::string count = std::to_string(*eligible_runs);
        body_text(japanese ? count + "件の対象リプレイがこの端末に保存されています。"
                           : count + (*eligible_runs == 1 ? " eligible run saved on this device."
                                                          : " eligible runs saved on this device."),
                  muted);
    }
}

// Draws the name field for a first pilot only: a linked pilot is renamed elsewhere, and a stored
// id that cannot be verified blocks creation.
void Wizard::pilot_name_input() {
    if (pilot_linked() || !pilot_ini.get("pilot", "id", "").empty()) return;
    // The name of a creation still unanswered: only it may be sent again.
    const std::string pending = pilot_ini.get(native_pilot_section, "attempted_name", "");
    // With "Ace" pending and "Ace" in the field, the field locks so that the retry sends the same
    // name. With other text in it the field stays open, so the player can type "Ace" again.
    const bool locked = creating_pilot || (!pending.empty() && field_text(pilot_name) == pending);

    field_label(tr(japanese, "Pilot name", "パイロット名"));
    ImGui::BeginDisabled(locked);
    set_field_width();
    // Typing clears the last failure only if no creation is pending. Otherwise the failure stays
    // on view, as a new name would not settle it.
    if (ImGui::InputTextWithHint("##pilot-name", tr(japanese, "Choose a name", "名前を入力"), pilot_name.data(),
                                 pilot_name.size()) &&
        pending.empty()) {
        pilot_failed = false;
        pilot_message.clear();
    }
    ImGui::EndDisabled();

    const std::string name = field_text(pilot_name);
    // poll_pilot puts its own message up when a name is refused. This one takes over once typing
    // has cleared that message and the player enters the refused name again.
    if (pilot_message.empty() && !name.empty() && name == taken_name) {
        body_text(tr(japanese, "That name is taken. Choose another name.",
                     "この名前は使われています。別の名前を入力してください。"),
                  error_color);
    }
    if (!name.empty() && !valid_new_pilot_name(name)) {
        body_text(tr(japanese, "Choose your own name: up to 20 letters, numbers, spaces, dots, underscores or hyphens.",
                     "英数字、空白、ピリオド、下線、ハイフンを20文字まで使えます。"),
                  error_color);
    }
    if (!pending.empty()) body_text(tr(japanese, "Retry with the same name: ", "同じ名前で再試行：") + pending, muted);
}

// Leads a linked pilot to the rename form, and otherwise draws the creation switch and button. It
// uses the same pending name as pilot_name_input, so both must agree on when a retry is allowed.
void Wizard::pilot_controls() {
    if (pilot_linked()) {
        pilot_rename_controls();
        return;
    }
    // A pilot this device cannot verify: nothing to create or change here.
    if (!pilot_ini.get("pilot", "id", "").empty()) return;

    // begin_native_pilot refuses to start while a game runs, so the controls are disabled to
    // match.
    const bool game_running = game_process != nullptr;
    ImGui::BeginDisabled(creating_pilot || game_running);
    // This only notes the choice. begin_native_pilot copies it when the creation starts, and
    // poll_pilot applies it once the pilot is recorded.
    ImGui::Checkbox(tr(japanese, "Share scores and replays", "スコアとリプレイを公開する"), &share_new_pilot);
    ImGui::EndDisabled();
    body_text(tr(japanese, "If selected, future eligible scores and replays will be public under your pilot name.",
                 "オンにすると、今後の対象スコアとリプレイがパイロット名で公開されます。"),
              muted);

    const std::string pending = pilot_ini.get(native_pilot_section, "attempted_name", "");
    const std::string name = field_text(pilot_name);
    const char* creating = tr(japanese, "Creating pilot…", "パイロットを作成中…");
    const char* retry = tr(japanese, "Retry creating pilot", "作成を再試行");
    const char* create = tr(japanese, "Create pilot", "パイロットを作成");
    // A running creation comes first. A pending name or a failure then offers a retry, unless the
    // name was taken: that needs another name, so the label returns to "Create pilot".
    const char* label = creating_pilot                                             ? creating
                        : (!pending.empty() || pilot_failed) && taken_name.empty() ? retry
                                                                                   : create;
    // As wide as its widest label, so it keeps its size as the label changes.
    float width = 0;
    for (const char* text : {creating, retry, create}) width = std::max(width, ImGui::CalcTextSize(text).x);
    width += 2 * ImGui::GetStyle().FramePadding.x;

    // pilot_task also carries the regular link check, so the button waits for that too. With a
    // name pending, only that name passes.
    const bool enabled = !game_running && !pilot_task.valid() && valid_new_pilot_name(name) &&
                         (pending.empty() || name == pending) && name != taken_name;
    ImGui::BeginDisabled(!enabled);
    // ImGui takes the widget's identity from the part after "###", so the button stays the same
    // one while its visible label changes.
    if (button((std::string(label) + "###create-pilot").c_str(), true, ImVec2(width, button_height))) {
        begin_native_pilot(name);
    }
    ImGui::EndDisabled();
}

// Shows either the opening button or the form, by the renaming flag kept between frames. Cancel
// closes the form at once; a save leaves it open until poll_pilot_rename has stored the confirmed
// name.
void Wizard::pilot_rename_controls() {
    const std::string current = settings_ini.leaderboard_name();
    if (!renaming) {
        if (button(tr(japanese, "Change pilot name", "パイロット名を変更"), false, ImVec2(0, button_height))) {
            // Zeroing first and copying at most 63 of the 64 bytes leaves a terminator in place; a
            // longer name is cut.
            new_pilot_name.fill('\0');
            std::memcpy(new_pilot_name.data(), current.data(), std::min(current.size(), new_pilot_name.size() - 1));
            renaming = true;
            rename_notice.clear();
            rename_error.clear();
        }
    } else {
        field_label(tr(japanese, "New pilot name", "新しいパイロット名"));
        // Locked while the request runs, so the field keeps showing the name that was sent.
        ImGui::BeginDisabled(rename_task.valid());
        set_field_width();
        if (ImGui::InputText("##new-pilot-name", new_pilot_name.data(), new_pilot_name.size())) rename_error.clear();
        ImGui::EndDisabled();
        body_text(tr(japanese, "Your scores, replays and sharing settings stay with this pilot.",
                     "スコア、リプレイ、公開設定はそのままです。"),
                  muted);
        const std::string name = field_text(new_pilot_name);
        if (!name.empty() && !valid_new_pilot_name(name)) {
            body_text(tr(japanese, "Choose up to 20 letters, numbers, spaces, dots, underscores or hyphens.",
                         "英数字、空白、ピリオド、下線、ハイフンを20文字まで使えます。"),
                      error_color);
        }

        // A rename waits until no other pilot, upload or transfer task is held and no game runs.
        // An unchanged name is not sent.
        const bool enabled = !rename_task.valid() && !pilot_task.valid() && !upload_task.valid() &&
                             !transfer_task.valid() && !game_process && valid_new_pilot_name(name) && name != current;
        const std::string label = std::string(rename_task.valid() ? tr(japanese, "Changing name…", "名前を変更中…")
                                                                  : tr(japanese, "Save new name", "新しい名前を保存")) +
                                  "###save-pilot-name";
        ImGui::BeginDisabled(!enabled);
        if (button(label.c_str(), true, ImVec2(0, button_height))) {
            rename_notice.clear();
            rename_error.clear();
            // The task gets its own copies of folder, id, device and name, so it reads no Wizard
            // state from its thread. The future stays valid until poll_pilot_rename takes the
            // result, and that keeps the form and the sharing switch locked.
            rename_task = run_on_own_thread([root = paths.data_folder, id = pilot_ini.get("pilot", "id", ""),
                                             device = pilot_ini.get("pilot", "device", ""),
                                             name] { return rename_native_pilot(root, id, device, name); });
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        // Cancel does not stop a request already sent, so it is disabled until the result has been
        // taken.
        ImGui::BeginDisabled(rename_task.valid());
        if (button(tr(japanese, "Cancel", "キャンセル"), false, ImVec2(0, button_height))) {
            renaming = false;
            rename_error.clear();
        }
        ImGui::EndDisabled();
    }
    // Drawn outside the form, because a successful rename closes the form and its notice must
    // still show.
    if (!rename_notice.empty()) body_text(rename_notice, accent);
    if (!rename_error.empty()) body_text(rename_error, error_color);
}

}  // namespace setup
