// The window frame: for now the logo, the title and the message lines over
// the page area; the header, tabs and both looks come with the frame itself.
#include <imgui.h>

#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {

void Wizard::draw(SDL_Texture* logo) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##launcher", nullptr, flags)) {
        if (logo != nullptr) {
            float w = 0, h = 0;
            SDL_GetTextureSize(logo, &w, &h);
            ImGui::Image(ImTextureRef(reinterpret_cast<ImTextureID>(logo)), ImVec2(w * 0.5f, h * 0.5f));
        }
        if (heading_font != nullptr) ImGui::PushFont(heading_font, 0.0f);
        ImGui::TextUnformatted(vosca_game_title);
        if (heading_font != nullptr) ImGui::PopFont();
        const char* page_name = page == Page::files ? (japanese ? "ファイル" : "Files") : (japanese ? "プレイ" : "Play");
        ImGui::TextColored(muted, "%s", page_name);
        if (!error_text.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, error_color);
            ImGui::TextWrapped("%s", error_text.c_str());
            ImGui::PopStyleColor();
        }
        if (!info_text.empty()) ImGui::TextWrapped("%s", info_text.c_str());
    }
    ImGui::End();
}

}  // namespace setup
