/*
 * Sends one import order to the importer of its kind and turns the outcome into a plain record for
 * the interface thread to collect.
 */
#include "import/import_task.h"

#include <exception>
#include <utility>

#include "import/ps_disc.h"
#include "import/saturn_disc.h"

namespace setup {

ImportResult run_import(ImportOrder order, disc::Progress& progress) {
    ImportResult result;
    try {
        switch (order.kind) {
        case Game::imra: ps_disc::import(order.source, order.data_folder / "ps1-imra", progress); break;
        case Game::saturn:
            result.saturn_digests = disc::import(order.source, order.data_folder / "disc", progress);
            break;
        case Game::arcade: {
            order.choice.select(order.source, order.zip_kind);
            // Copied out before importing, so the choice outlives a failed import; if select
            // throws, files stays empty and poll_import keeps the earlier choice.
            result.files = order.choice;
            // One ZIP waits in the choice for the other; a stop asked for
            // while the ZIP was checked imports nothing either.
            const bool complete =
                !order.choice.folder.empty() || (!order.choice.game_zip.empty() && !order.choice.bios_zip.empty());
            // A lone BIOS ZIP returns here with imported false and no error, so no failure is
            // shown.
            if (!complete || progress.cancel.load()) return result;
            arcade::import(order.choice, order.data_folder / "stv", progress);
            break;
        }
        }
        result.imported = true;
    } catch (const std::filesystem::filesystem_error&) {
        // Caught ahead of its base, std::exception, whose handler would pass on the raw what()
        // text.
        result.error = "Cannot access files. Check folder access and free space.";
    } catch (const std::exception& failure) {
        result.error = failure.what();
    }
    return result;
}

}  // namespace setup
