/*
 * Allocates with the aligned operator new that PageBufferFree's aligned delete requires.
 */
#include "base/page_buffer.h"

namespace setup {

PageBuffer page_buffer(std::size_t size) {
    return PageBuffer(static_cast<char*>(::operator new (size, std::align_val_t{page_bytes})));
}

}  // namespace setup
