// The Sound page and its test tone. The volumes are page choices written
// when the page is left; buffering, the pause-menu music and the arcade
// soundtrack mix are written at once. The tone lets the player hear the
// master volume before it is saved.
// It holds the members of the state object, Wizard, for the Sound page.
#include <imgui.h>

#include <string>

#include "base/vocabularies.h"
#include "launch/settings_rules.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// Without text input: the frame gives the page's first widget the keyboard
// focus, which would otherwise open the master volume as a text field that
// swallows the arrow keys and the gamepad.
bool volume_slider(const char* id, int& value) {
    return ImGui::SliderInt(id, &value, 0, 100, "%d%%", ImGuiSliderFlags_NoInput);
}

}  // namespace

void Wizard::test_audio() {
    // The launcher starts without audio; the tone is the only sound it makes.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && !SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        info_text = "Check your speaker connection.";
        return;
    }
    if (test_stream == nullptr) {
        const SDL_AudioSpec spec{SDL_AUDIO_F32, 1, tone_rate};
        test_stream.reset(open_audio_stream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr));
        if (test_stream == nullptr) {
            info_text = "Check your speakers and try again.";
            return;
        }
    }
    const std::vector<float> tone = test_tone();
    // A second press starts the tone again instead of queuing it behind the first.
    SDL_ClearAudioStream(test_stream.get());
    SDL_SetAudioStreamGain(test_stream.get(), static_cast<float>(volume) / 100.0f);
    const bool queued =
        SDL_PutAudioStreamData(test_stream.get(), tone.data(), static_cast<int>(tone.size() * sizeof(float)));
    const bool playing = queued && SDL_ResumeAudioStreamDevice(test_stream.get());
    if (!playing) {
        info_text = "Check your speakers and try again.";
    } else {
        info_text = volume > 0 ? "Playing test sound." : "Turn up the volume to hear the test.";
    }
}

void Wizard::sound_page() {
    const bool ja = japanese;
    const ImGuiStyle& style = ImGui::GetStyle();

    ImGui::SeparatorText(tr(ja, "Volume", "音量"));
    const char* test_label = tr(ja, "Test sound", "音をテスト");
    const float test_width = ImGui::CalcTextSize(test_label, nullptr, true).x + 2.0f * style.FramePadding.x;
    setting_label("Master volume");
    ImGui::SetNextItemWidth(-(test_width + style.ItemSpacing.x));
    volume_slider("##volume", volume);
    ImGui::SameLine();
    if (button(test_label, false, ImVec2(test_width, 0.0f))) test_audio();

    for (std::size_t i = 0; i < vosca_audio::controls.size(); ++i) {
        const vosca_audio::Control& control = vosca_audio::controls[i];
        setting_label(control.label);
        ImGui::PushID(control.key.data(), control.key.data() + control.key.size());
        volume_slider("##level", channel_volumes[i]);
        ImGui::PopID();
    }

    int buffering = settings_ini.get("audio", std::string(vosca_audio::buffer_key), "normal") == "high" ? 1 : 0;
    if (vosca_menu::option_row(ja ? vosca_audio::buffer_label_ja : vosca_audio::buffer_label, buffering,
                               ja ? vosca_audio::buffer_names_ja : vosca_audio::buffer_names, nullptr)) {
        const std::string word(vosca_audio::buffers[static_cast<std::size_t>(buffering)].value);
        save_preference("audio", "buffering", word.c_str());
    }
    body_text(
        tr(ja, "Increase buffering if sound crackles or cuts out. Higher buffering may slightly delay sound effects.",
           "音が割れたり途切れたりする場合は「高」を選びます。効果音が少し遅れることがあります。"),
        muted);

    ImGui::SeparatorText(tr(ja, "Music", "音楽"));
    bool disc_music = settings_ini.get("audio", "menu_music", "true") == "true";
    if (ImGui::Checkbox("Play Saturn disc music in pause menus", &disc_music)) {
        save_preference("audio", "menu_music", disc_music ? "true" : "false");
    }

    if (arcade_installed) {
        int mix = settings_ini.get("game", "arcade_saturn_music", "true") == "true" ? 1 : 0;
        if (vosca_menu::option_row<2>(
                tr(ja, "Arcade soundtrack mix", "アーケード版のBGMバランス"), mix,
                {tr(ja, "Arcade", "アーケード版"), tr(ja, "Sega Saturn", "サターン版")},
                tr(ja, "Changes the volume balance of music already in the Arcade ROM. No Saturn disc needed.",
                   "アーケード版のBGMの音量バランスを変えます。サターン版のディスクは不要です。"))) {
            save_preference("game", "arcade_saturn_music", mix == 1 ? "true" : "false");
        }
    }

    if (!info_text.empty()) body_text(info_text, muted);
}

}  // namespace setup
