// Linked, in the AddressSanitizer build only, into the test programs and the
// launchers the end-to-end tests start. SDL and the GL libraries unload the
// drivers they opened when they shut down, and a leak report made at exit
// cannot name a library that is no longer mapped: it shows "<unknown module>",
// which no suppression by library name can match. Keeping every opened
// library loaded lets tests/sanitizers/leaks.supp ignore the graphics
// libraries' own leaks by name while our code stays checked.
extern "C" int dlclose(void*) { return 0; }
