// Image memory and image files of the arcade importer on Windows: plain
// memory, and writes through the system cache, which the flush after each
// image writes out.
#include <fstream>
#include <new>

#include "import/arcade_images.h"

namespace arcade::detail {

void* allocate_image_memory(std::size_t size) { return ::operator new(size == 0 ? 1 : size); }

void release_image_memory(void* memory, std::size_t) noexcept { ::operator delete(memory); }

bool write_image_file(const std::filesystem::path& path, const Bytes& image) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace arcade::detail
