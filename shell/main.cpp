#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

int main(int, char**) {
    return 0;
}
