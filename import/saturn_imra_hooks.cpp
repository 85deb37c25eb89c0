// Stands in for the Saturn extra-ship image until the PlayStation importer
// lands and replaces this file. It prepares nothing: a start with the extra
// ship then finds no "tables.txt" and asks for the ship files again.
#include "import/saturn_imra.h"

namespace imra {

void prepare_saturn(const std::filesystem::path&, disc::Progress&) {}

}  // namespace imra
