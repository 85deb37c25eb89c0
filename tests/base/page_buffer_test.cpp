// The large-block read buffers start on a page boundary, whatever their size
// and however many are held at once (the import's copier and hasher each hold
// one), and every byte of them is usable.
#include "base/page_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "support/page_size.h"

namespace {

TEST(PageBuffer, StartsOnAPageBoundaryAtEverySize) {
    const std::size_t sizes[] = {
        1, 16, 4095, 4096, 4097, std::size_t{256} << 10, (std::size_t{256} << 10) + 16, std::size_t{4} << 20};
    // The system's own page size, not the constant under test: a wrong
    // constant would otherwise check itself.
    const std::size_t page = testing_support::system_page_size();
    std::vector<setup::PageBuffer> held;
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        setup::PageBuffer buffer = setup::page_buffer(size);
        ASSERT_NE(buffer.get(), nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % page, 0u);
        std::memset(buffer.get(), 0x5a, size);
        EXPECT_EQ(buffer[size - 1], 0x5a);
        held.push_back(std::move(buffer));
    }
}

}  // namespace
