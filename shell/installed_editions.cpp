// Which editions are playable, and the game's own pixel font and icon taken
// once from the installed data.
// It holds the members of the state object, Wizard, for which editions are installed, for every page.
#include "import/arcade.h"
#include "import/ps_disc.h"
#include "import/saturn_disc.h"
#include "shell/game_art.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// The extra ship counts only with all three files proven, as the launch and
// the Saturn ship image need them.
bool imra_files_installed(const std::filesystem::path& folder) { return ps_disc::installed(folder); }

}  // namespace

void Wizard::refresh_games() {
    const auto& data = paths.data_folder;
    saturn_installed = disc::installed(data / "disc");
    arcade_installed = arcade::installed(data / "stv");

    if (!game_icon_tile) {
        std::optional<GameArt> art;
        if (arcade_installed) {
            if (const auto block = cartridge_art_block(data / "stv" / "cartridge.bin")) art = accept_art(*block);
        }
        if (!art && saturn_installed) {
            if (const auto block = disc_art_block(data / "disc" / "track01.bin")) art = accept_art(*block);
        }
        if (art) {
            game_font = art->glyphs;
            game_icon_tile = art->icon;
        }
    }

    if (!arcade_installed) {
        arcade_ready = false;
        arcade_stamp.reset();
    }
    imra_installed = imra_files_installed(data / "ps1-imra");
}

int Wizard::practise_ship_count() const { return setup::practise_ship_count(imra_installed, settings_ini); }

int Wizard::practise_bomb_limit() const { return setup::practise_bomb_limit(settings_ini); }

}  // namespace setup
