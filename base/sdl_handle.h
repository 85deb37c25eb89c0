#pragma once
// Owning handles for SDL objects. Each frees its object with SDL's own
// destroy function on every way out, so no caller writes a destroy by hand.
#include <memory>

#include <SDL3/SDL_properties.h>

namespace setup {

template <auto destroy>
struct SdlDeleter {
    template <typename T>
    void operator()(T* handle) const {
        destroy(handle);
    }
};

// For example SdlHandle<SDL_Surface, SDL_DestroySurface>.
template <typename T, auto destroy>
using SdlHandle = std::unique_ptr<T, SdlDeleter<destroy>>;

// SDL numbers its property sets instead of handing out pointers; this owns
// one set (0 when SDL could make none) and destroys it as it goes.
class SdlProperties {
public:
    SdlProperties() : id_(SDL_CreateProperties()) {}
    ~SdlProperties() { SDL_DestroyProperties(id_); }
    SdlProperties(const SdlProperties&) = delete;
    SdlProperties& operator=(const SdlProperties&) = delete;

    SDL_PropertiesID get() const { return id_; }

private:
    SDL_PropertiesID id_;
};

}  // namespace setup
