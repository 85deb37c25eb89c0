/*
 * Fills the ImGui font atlas and global style, and turns the embedded bitmap into an SDL texture.
 * load_fonts and apply_launcher_style change the current ImGui context, while load_logo needs only
 * a renderer. Order matters in load_fonts, because a merged face joins the font added just before
 * it. The texture passes to the caller, which must destroy it.
 */
#include "shell/launcher_look.h"

#include <SDL3/SDL.h>

#include <span>
#include <system_error>

#include "assets/embedded.h"
#include "base/sdl_handle.h"
#include "base/utf8_text.h"

namespace setup {

namespace {

ImFont* add_embedded(ImFontAtlas& atlas, std::span<const unsigned char> blob, float size, bool merge) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the bytes are the program's own constants
    config.MergeMode = merge;
    // ImGui takes a non-const pointer. The atlas keeps reading these bytes without owning them, so
    // they must outlive it.
    return atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(blob.data()), static_cast<int>(blob.size()), size,
                                      &config);
}

}  // namespace

ImFont* load_fonts(const std::filesystem::path& font_file) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFont* body = nullptr;
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link still counts as present. A failed
    // status query throws nothing and just skips the file.
    if (std::filesystem::exists(std::filesystem::symlink_status(font_file, ignored))) {
        const std::string file = utf8(font_file);
        body = atlas.AddFontFromFileTTF(file.c_str(), 19.0f);
    }
    // A replacement that cannot be loaded (a folder of that name, a damaged
    // file) must not leave the merged faces without a font to join.
    if (body == nullptr) body = add_embedded(atlas, assets::inter_regular(), 19.0f, false);
    // Both merges must come before the heading face is added, or their glyphs would join the
    // heading instead of the body.
    add_embedded(atlas, assets::vosca_launcher_accent(), 19.0f, true);
    add_embedded(atlas, assets::vosca_launcher_jp(), 19.0f, true);
    return add_embedded(atlas, assets::inter_semibold(), 20.0f, false);
}

void apply_launcher_style() {
    // The preset rewrites the colour table, so it has to run before the overrides below.
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FontSizeBase = 19.0f;
    style.DisabledAlpha = 0.78f;
    style.WindowPadding = ImVec2(28, 24);
    style.WindowBorderSize = 0;
    style.ChildBorderSize = 0;
    style.PopupRounding = 3;
    style.PopupBorderSize = 1;
    style.FramePadding = ImVec2(14, 8);
    style.FrameRounding = 3;
    style.FrameBorderSize = 0;
    style.ItemSpacing = ImVec2(12, 8);
    style.CellPadding = ImVec2(6, 4);
    style.GrabRounding = 3;

    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = ImVec4(1.0f, 0.976f, 0.92f, 1.0f);
    c[ImGuiCol_TextDisabled] = muted;
    const ImVec4 background(0.045f, 0.065f, 0.105f, 1.0f);
    c[ImGuiCol_WindowBg] = c[ImGuiCol_ChildBg] = c[ImGuiCol_PopupBg] = background;
    c[ImGuiCol_Border] = c[ImGuiCol_Separator] = ImVec4(0.28f, 0.36f, 0.46f, 1.0f);
    const ImVec4 frame(0.115f, 0.16f, 0.225f, 1.0f);
    c[ImGuiCol_FrameBg] = c[ImGuiCol_TitleBgActive] = c[ImGuiCol_Button] = c[ImGuiCol_Header] = frame;
    const ImVec4 hot(0.32f, 0.16f, 0.105f, 1.0f);
    for (ImGuiCol col : {ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive,
                         ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive}) {
        c[col] = hot;
    }
    for (ImGuiCol col : {ImGuiCol_CheckMark, ImGuiCol_SliderGrab, ImGuiCol_SliderGrabActive, ImGuiCol_PlotHistogram,
                         ImGuiCol_NavCursor}) {
        c[col] = accent;
    }
    c[ImGuiCol_TableHeaderBg] = ImVec4(0.085f, 0.13f, 0.2f, 1.0f);
}

SDL_Texture* load_logo(SDL_Renderer* renderer) {
    const auto logo = assets::vosca_logo_bmp();
    SDL_IOStream* io = SDL_IOFromConstMem(logo.data(), logo.size());
    if (io == nullptr) return nullptr;
    // The true argument closes the stream even when loading fails, so io must not be closed here.
    const SdlHandle<SDL_Surface, SDL_DestroySurface> surface(SDL_LoadBMP_IO(io, true));
    if (!surface) return nullptr;
    // The texture gets its own copy of the pixels, so the surface can be freed on return.
    return SDL_CreateTextureFromSurface(renderer, surface.get());
}

}  // namespace setup
