/* Loaded into a program under test with LD_PRELOAD: writes the monotonic
 * clock, in nanoseconds, to the file named by VOSCA_BENCH_FIRST_FRAME once
 * the program's first SDL_RenderPresent has returned, then stays out of the
 * way. Measures the launcher and the bare window the same way, without a
 * line of benchmark code in the launcher. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef bool (*present_function)(SDL_Renderer*);

bool SDL_RenderPresent(SDL_Renderer* renderer) {
    static present_function real = NULL;
    static int reported = 0;
    if (real == NULL) real = (present_function)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    const bool presented = real != NULL && real(renderer);
    if (!reported) {
        reported = 1;
        const char* path = getenv("VOSCA_BENCH_FIRST_FRAME");
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        FILE* out = path != NULL ? fopen(path, "w") : NULL;
        if (out != NULL) {
            fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            fclose(out);
        }
    }
    return presented;
}
