# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 and runs what the
# build must run (test discovery, the tests) under wine64.
#
# The libraries come from one prefix: VOSCA_WINDOWS_PREFIX, or the
# windows-x86_64 folder of the dependency cache named by VOSCA_DEPS
# (scripts/bootstrap.sh windows builds it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: with the default win32 model GCC 12 compiles no
# std::mutex, std::thread or std::future.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Checks inside try_compile read the toolchain file again; they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VOSCA_WINDOWS_PREFIX VOSCA_DEPS)
if(NOT VOSCA_WINDOWS_PREFIX AND VOSCA_DEPS)
  set(VOSCA_WINDOWS_PREFIX "${VOSCA_DEPS}/windows-x86_64")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VOSCA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(VOSCA_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${VOSCA_WINDOWS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/x86_64-w64-mingw32/lib/pkgconfig")
endif()

# The GCC runtime and the thread library are linked in, so a program needs
# no MinGW DLL beside it; SDL3 and libzip stay DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# What the build runs (test discovery) and the tests run under wine64, with
# the Wine prefix in the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh"
    "${CMAKE_BINARY_DIR}/wine" "${VOSCA_WINDOWS_PREFIX}/bin")
