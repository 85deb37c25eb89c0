// A program that crashes on purpose, for tests/e2e/windows/crash_test.sh:
// it writes to address zero after a line on each output stream.
#include <cstdio>

int main() {
    std::fputs("about to crash\n", stdout);
    std::fputs("about to crash\n", stderr);
    std::fflush(nullptr);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
