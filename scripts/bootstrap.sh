#!/usr/bin/env bash
# Takes a fresh Debian 12 machine to one that can build and test the launcher.
#
# Debian 12 lacks SDL3 and has an ImGui too old for it, so both come from
# Debian's own source packages of newer suites. They are fetched through a
# private apt configuration (the system's sources are never touched: mixing
# suites breaks a machine), checked against pinned SHA-256 sums, and kept in a
# cache folder outside the checkout so that later runs need no network.
#
# A second run on a ready machine only checks and exits.
#
# Several clones share the cache: a bootstrap that has something to build
# holds a lock on the cache while it builds, and builds each dependency in a
# folder of its own that is renamed into place only when complete, so that no
# other bootstrap ever sees a half-built dependency as built.
#
# `bootstrap.sh windows` also prepares the 64-bit Windows build: the MinGW-w64
# cross compilers, wine64 for its tests, and SDL3, libzip and GoogleTest
# cross-built once into the same cache.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${VOSCA_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/vosca-kelpa-deps}
mkdir -p "$cache"
# Installed files name their prefix, which must not depend on the caller's folder.
cache=$(cd "$cache" && pwd)

sdl_version=3.2.10+ds-1
sdl_orig=libsdl3_3.2.10+ds.orig.tar.xz
sdl_sha256=dede2b1f08d2a7c6c5ec558258de75c846c5e3ea5e5687f8b2f9d896c8467335
imgui_version=1.92.2b+ds-1
imgui_orig=imgui_1.92.2b+ds.orig.tar.xz
imgui_sha256=e7bd201d56b5ee90d24d5dac85e5c12f98bdb95410252a62d27b7f89e4566d48
libzip_version=1.7.3-1
libzip_orig=libzip_1.7.3.orig.tar.xz
libzip_sha256=a60473ffdb7b4260c08bfa19c2ccea0438edac11193c3afbbb1f17fbcf6c6132
# The Windows tests' curl.exe (Wine has none in its system folder), with
# mbed TLS, which takes the test CA from CURL_CA_BUNDLE. Debian revises curl's
# packaging for security fixes, so the upstream tarball is what is pinned.
mbedtls_version=2.28.3-1
mbedtls_orig=mbedtls_2.28.3.orig.tar.gz
mbedtls_sha256=3b4953aa55a681e084d31892d9904cc5328d6b4958ea57b90ae4b4f94ae69a8d
curl_orig=curl_7.88.1.orig.tar.gz
curl_sha256=cdb38b72e36bc5d33d5b8810f8018ece1baa29a8f215b4495e495ded82bbf3c7

windows=0
case "${1:-}" in
  "") ;;
  windows) windows=1 ;;
  *) printf 'usage: %s [windows]\n' "$0" >&2; exit 2 ;;
esac

packages=(
  # build
  build-essential cmake ninja-build pkg-config git ca-certificates clang-format
  # keeps compiled objects between fresh clones
  ccache
  # SDL3's X11, audio, input and GL back ends
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev
  libxfixes-dev libxtst-dev libxkbcommon-dev libasound2-dev libpulse-dev
  libudev-dev libdbus-1-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri
  # libraries we link
  libzip-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  # assets
  python3 python3-fonttools fonts-inter fonts-inter-variable fonts-noto-cjk
  # tests: a display, input, screenshots, the network client the launcher runs
  xvfb xauth xdotool x11-utils imagemagick curl openssl
  # make clang and make fuzz: the second compiler and its libFuzzer and
  # sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # benchmarks: the reference tools they measure against
  unzip coreutils
)
windows_packages=(
  # the posix thread model: GCC 12's win32 model has no std::thread or std::future
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  # the Windows tests and the smoke start run under Wine
  wine64
  # Wine's preloader reserves the low addresses a Windows process needs before
  # the Linux loader places anything. Without it the kernel puts the brk heap
  # of the loader (fixed at 0x7d000000) anywhere in the next gigabyte, now and
  # then over 0x7ffe0000, the page of the Windows shared user data: the new
  # process then ends in its start-up ("failed to map the shared user data")
  # and its parent's CreateProcess fails with "Internal error", about once in
  # a few thousand program starts.
  wine64-preloader
)
if [ "$windows" = 1 ]; then packages+=("${windows_packages[@]}"); fi

say() { printf "bootstrap: %s\n" "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Whatever a failed or interrupted run leaves half-made is removed on the way
# out: its private sources list (it names the mirror) and its build folders.
cleanup_files=()
cleanup() { if [ "${#cleanup_files[@]}" -gt 0 ]; then rm -rf "${cleanup_files[@]}"; fi; }
trap cleanup EXIT

# Holds the cache's lock from the first call until the script ends (the lock
# goes with the process, however it ends). Bootstraps that find everything
# built never take it.
lock_cache() {
  [ -n "${cache_locked:-}" ] && return 0
  exec 9>"$cache/.lock"
  if ! flock -n 9; then
    say "waiting for another bootstrap that is building into $cache"
    flock 9
  fi
  cache_locked=1
  # Build folders of runs that were killed; no other run builds while the lock is held.
  rm -rf "$cache"/.building-*
}

# A fresh folder for one dependency's source, build and staged installation,
# in $work (not through a subshell: the clean-up list must keep it).
new_work_folder() { # name
  work=$(mktemp -d "$cache/.building-$1.XXXXXX")
  cleanup_files+=("$work")
}

missing_packages() {
  local p status
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || printf '%s\n' "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  lock_cache
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  say "installing Debian packages: $(echo $missing)"
  as_root apt-get update -qq >/dev/null
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 $missing >"$cache/apt-install.log" 2>&1 \
    || { tail -20 "$cache/apt-install.log" >&2; say "apt-get install failed"; exit 1; }
}

# The address of the machine's own Debian mirror; it is read here every time
# and never written into a file of the project.
debian_mirror() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || { say "no Debian mirror found in the machine's apt sources"; exit 1; }
  printf '%s\n' "${uri%/}"
}

sha_ok() { # file, expected sum
  [ -f "$1" ] && [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$2" ]
}

# Downloads source packages into the cache's downloads folder through a
# private apt configuration. $1: the apt folder (under the cache), $2: the
# suites, then the package=version pairs.
fetch_source_packages() {
  local apt=$cache/$1 suites=$2 dl=$cache/downloads mirror suite
  shift 2
  mirror=$(debian_mirror)
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$dl"
  # The sources list and apt's messages carry the mirror address; nothing of
  # them stays behind, whichever way this ends.
  cleanup_files+=("$apt/sources.list")
  : > "$apt/sources.list"
  for suite in $suites; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" >> "$apt/sources.list"
  done
  local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=-"
              -o "Dir::State::lists=$apt/lists" -o "Dir::Cache=$apt/cache"
              -o "APT::Get::List-Cleanup=0" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
  # Without --error-on=any an unreachable mirror only warns, and the failure
  # shows up later as apt's puzzling complaint about missing deb-src lines.
  local log=$apt/fetch.log
  cleanup_files+=("$log")
  if ! apt-get "${opts[@]}" -qq --error-on=any update >"$log" 2>&1; then
    rm -f "$apt/sources.list"
    sed 's/^/  /' "$log" >&2
    say "cannot reach the Debian package mirror for the source packages ($suites): check the network and the machine's apt sources, then run the bootstrap again"
    exit 1
  fi
  if ! (cd "$dl" && apt-get "${opts[@]}" -qq source --download-only "$@" >>"$log" 2>&1); then
    rm -f "$apt/sources.list"
    sed 's/^/  /' "$log" >&2
    say "could not download the source packages $* from the Debian package mirror"
    exit 1
  fi
  rm -f "$apt/sources.list" "$log"
}

fetch_sources() {
  local dl=$cache/downloads
  if sha_ok "$dl/$sdl_orig" "$sdl_sha256" && sha_ok "$dl/$imgui_orig" "$imgui_sha256"; then
    return 0
  fi
  say "fetching the SDL3 and ImGui source packages"
  fetch_source_packages apt "trixie forky sid" "libsdl3=$sdl_version" "imgui=$imgui_version"
  sha_ok "$dl/$sdl_orig" "$sdl_sha256" || { say "SHA-256 mismatch: $sdl_orig"; exit 1; }
  sha_ok "$dl/$imgui_orig" "$imgui_sha256" || { say "SHA-256 mismatch: $imgui_orig"; exit 1; }
}

# Moves a finished dependency into place: its folder appears whole, with its
# marker, or not at all. An incomplete one left by an older bootstrap goes.
place() { # staged folder, final folder
  rm -rf "$2"
  mv "$1" "$2"
}

build_sdl() {
  local prefix=$cache/sdl3-$sdl_version
  [ -f "$prefix/.complete" ] && return 0
  fetch_sources
  say "building SDL3 $sdl_version (once; about a minute and a half)"
  local work
  new_work_folder sdl3
  mkdir -p "$work/src"
  tar -xJf "$cache/downloads/$sdl_orig" -C "$work/src" --strip-components=1
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF \
    -DSDL_STATIC=OFF -DSDL_SHARED=ON -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF \
    -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_IBUS=OFF \
    -DSDL_VULKAN=OFF -DSDL_GPU=OFF -DSDL_RENDER_GPU=OFF -DSDL_RENDER_VULKAN=OFF \
    -DSDL_CAMERA=OFF -DSDL_HIDAPI_LIBUSB=OFF >"$cache/sdl3-configure.log" 2>&1 \
    || { tail -40 "$cache/sdl3-configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j"$(nproc)" >"$cache/sdl3-build.log" 2>&1 \
    || { tail -40 "$cache/sdl3-build.log" >&2; exit 1; }
  # Staged under DESTDIR, so that the installed files name the final prefix.
  DESTDIR="$work/stage" cmake --install "$work/build" >/dev/null
  touch "$work/stage$prefix/.complete"
  place "$work/stage$prefix" "$prefix"
  rm -rf "$work"
}

unpack_imgui() {
  local dir=$cache/imgui-$imgui_version
  [ -f "$dir/.complete" ] && return 0
  fetch_sources
  local work
  new_work_folder imgui
  mkdir -p "$work/imgui"
  tar -xJf "$cache/downloads/$imgui_orig" -C "$work/imgui" --strip-components=1
  touch "$work/imgui/.complete"
  place "$work/imgui" "$dir"
  rm -rf "$work"
}

# The Windows build's libraries share one prefix, which the toolchain file,
# the test runner and the installation read. Each library is built in a
# folder of its own and installed into a staged copy of the prefix; the
# staged prefix replaces the old one once every library is in it. Each
# library's marker names its version, so that a new pin builds again.
windows_prefix=$cache/windows-x86_64
windows_toolchain=$here/../cmake/mingw-w64-x86_64.cmake
windows_stage=""

windows_markers() {
  printf '%s\n' ".sdl3-$sdl_version" ".libzip-$libzip_version" \
    ".googletest-$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none)" \
    ".curl-${curl_orig%.orig.tar.gz}"
}

windows_ready() {
  local marker
  for marker in $(windows_markers); do
    [ -f "$windows_prefix/$marker" ] || return 1
  done
}

# The staged prefix, started from what the current one already holds.
stage_windows_prefix() {
  if [ -z "$windows_stage" ]; then
    local work
    new_work_folder windows-x86_64
    windows_stage=$work/stage
    mkdir -p "$windows_stage$windows_prefix"
    if [ -d "$windows_prefix" ]; then cp -a "$windows_prefix/." "$windows_stage$windows_prefix/"; fi
  fi
}

cross_build() { # name, source folder, then CMake options
  local name=$1 src=$2 staged
  shift 2
  stage_windows_prefix
  staged=$windows_stage$windows_prefix
  # Libraries built earlier in this run are found in the staged prefix.
  cmake -S "$src" -B "$src/build-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DVOSCA_WINDOWS_PREFIX="$staged" \
    -DCMAKE_INSTALL_PREFIX="$windows_prefix" "$@" >"$cache/windows-$name-configure.log" 2>&1 \
    || { tail -40 "$cache/windows-$name-configure.log" >&2; exit 1; }
  cmake --build "$src/build-windows" -j"$(nproc)" >"$cache/windows-$name-build.log" 2>&1 \
    || { tail -40 "$cache/windows-$name-build.log" >&2; exit 1; }
  DESTDIR="$windows_stage" cmake --install "$src/build-windows" >/dev/null
}

windows_marker_done() { # marker
  stage_windows_prefix
  touch "$windows_stage$windows_prefix/$1"
}

windows_has() { # marker
  [ -f "$windows_prefix/$1" ] || { [ -n "$windows_stage" ] && [ -f "$windows_stage$windows_prefix/$1" ]; }
}

build_windows_sdl() {
  local marker=.sdl3-$sdl_version
  windows_has "$marker" && return 0
  fetch_sources
  say "cross-building SDL3 $sdl_version for Windows (once)"
  local work
  new_work_folder windows-sdl3
  tar -xJf "$cache/downloads/$sdl_orig" -C "$work" --strip-components=1
  # Debian's source lacks the precompiled Direct3D shaders: the DLL offers
  # the OpenGL and software renderers.
  cross_build sdl3 "$work" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF \
    -DSDL_EXAMPLES=OFF -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF \
    -DSDL_GPU=OFF -DSDL_RENDER_GPU=OFF -DSDL_RENDER_VULKAN=OFF -DSDL_VULKAN=OFF
  rm -rf "$work"
  windows_marker_done "$marker"
}

build_windows_libzip() {
  local marker=.libzip-$libzip_version dl=$cache/downloads
  windows_has "$marker" && return 0
  if ! sha_ok "$dl/$libzip_orig" "$libzip_sha256"; then
    say "fetching the libzip source package"
    fetch_source_packages apt-bookworm bookworm "libzip=$libzip_version"
    sha_ok "$dl/$libzip_orig" "$libzip_sha256" || { say "SHA-256 mismatch: $libzip_orig"; exit 1; }
  fi
  say "cross-building libzip $libzip_version for Windows (once)"
  local work
  new_work_folder windows-libzip
  tar -xJf "$dl/$libzip_orig" -C "$work" --strip-components=1
  cross_build libzip "$work" -DBUILD_SHARED_LIBS=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_WINDOWS_CRYPTO=ON \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  rm -rf "$work"
  windows_marker_done "$marker"
}

# curl.exe for the tests under Wine, linked statically with mbed TLS; the
# test runner puts it where Windows keeps its own curl.exe.
build_windows_curl() {
  local marker=.curl-${curl_orig%.orig.tar.gz} dl=$cache/downloads
  windows_has "$marker" && return 0
  if ! sha_ok "$dl/$mbedtls_orig" "$mbedtls_sha256" || ! sha_ok "$dl/$curl_orig" "$curl_sha256"; then
    say "fetching the mbed TLS and curl source packages"
    fetch_source_packages apt-bookworm bookworm "mbedtls=$mbedtls_version" curl
    sha_ok "$dl/$mbedtls_orig" "$mbedtls_sha256" || { say "SHA-256 mismatch: $mbedtls_orig"; exit 1; }
    sha_ok "$dl/$curl_orig" "$curl_sha256" || { say "SHA-256 mismatch: $curl_orig"; exit 1; }
  fi
  say "cross-building mbed TLS and curl for Windows (once)"
  local work
  new_work_folder windows-mbedtls
  tar -xzf "$dl/$mbedtls_orig" -C "$work" --strip-components=1
  cross_build mbedtls "$work" -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
    -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
  rm -rf "$work"
  new_work_folder windows-curl
  tar -xzf "$dl/$curl_orig" -C "$work" --strip-components=1
  cross_build curl "$work" -DBUILD_SHARED_LIBS=OFF -DCURL_USE_MBEDTLS=ON -DCURL_USE_SCHANNEL=OFF \
    -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_NGHTTP2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
    -DCURL_ZSTD=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none -DENABLE_UNIX_SOCKETS=OFF \
    -DPICKY_COMPILER=OFF
  rm -rf "$work"
  windows_marker_done "$marker"
}

build_windows_gtest() {
  local version marker
  version=$(dpkg-query -W -f='${Version}' googletest)
  marker=.googletest-$version
  windows_has "$marker" && return 0
  say "cross-building GoogleTest $version for Windows (once)"
  local work
  new_work_folder windows-googletest
  cp -a /usr/src/googletest/. "$work"
  cross_build googletest "$work" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  rm -rf "$work"
  windows_marker_done "$marker"
}

# The staged prefix takes the place of the old one. The old one is moved
# aside first (a folder cannot be renamed over a full one); builds of other
# clones that start in between fail to find it and are simply run again.
place_windows_prefix() {
  [ -n "$windows_stage" ] || return 0
  local old=""
  if [ -e "$windows_prefix" ]; then
    old=$(dirname "$windows_stage")/old
    mv "$windows_prefix" "$old"
  fi
  mv "$windows_stage$windows_prefix" "$windows_prefix"
  rm -rf "$(dirname "$windows_stage")"
  windows_stage=""
}

# Writes a file only when its text changes (CMake configures again whenever
# it does), by renaming a complete copy into place.
write_if_changed() { # file, text
  if [ "$(cat "$1" 2>/dev/null)" != "$2" ]; then
    printf '%s\n' "$2" > "$1.$$"
    mv -f "$1.$$" "$1"
  fi
}

linux_ready() {
  [ -f "$cache/sdl3-$sdl_version/.complete" ] && [ -f "$cache/imgui-$imgui_version/.complete" ]
}

install_packages
if ! linux_ready || { [ "$windows" = 1 ] && ! windows_ready; }; then
  lock_cache
fi
build_sdl
unpack_imgui
if [ "$windows" = 1 ]; then
  build_windows_sdl
  build_windows_libzip
  build_windows_gtest
  build_windows_curl
  place_windows_prefix
  write_if_changed "$cache/deps-windows.cmake" "set(VOSCA_SDL3_PREFIX \"$windows_prefix\")
set(VOSCA_IMGUI_DIR \"$cache/imgui-$imgui_version\")"
fi
# The build reads where the dependencies are from this file.
write_if_changed "$cache/deps.cmake" "set(VOSCA_SDL3_PREFIX \"$cache/sdl3-$sdl_version\")
set(VOSCA_IMGUI_DIR \"$cache/imgui-$imgui_version\")"
echo "$cache"
