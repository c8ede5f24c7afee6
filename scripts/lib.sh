# Shared set-up for scripts/test and scripts/run: packages, dependency builds,
# the Wine prefix and the X display. Sourced, not run.

TW_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TW_CACHE=${TW_CACHE:-$HOME/.cache/tidewell}
TW_ARCHES="i686 x86_64"
TW_JOBS=${TW_JOBS:-$(nproc)}

tw_log() { printf '== %s\n' "$*" >&2; }

TW_APT_PACKAGES="cmake ninja-build g++ make tcl dpkg-dev xz-utils file
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev wine wine64 xvfb xauth imagemagick librsvg2-bin
  clang libclang-rt-14-dev libgtest-dev"

# Installs what is missing; enables source lines so the dependencies can be
# built from Debian's source packages.
tw_ensure_packages() {
  local missing=() p
  for p in $TW_APT_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  local need_src=0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    grep -q '^Types:.*deb-src' /etc/apt/sources.list.d/debian.sources || need_src=1
  elif ! grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    need_src=1
  fi
  [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && return 0
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    return 1
  fi
  if [ $need_src -eq 1 ]; then
    tw_log "enabling Debian source packages"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
    else
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > /etc/apt/sources.list.d/tidewell-src.list
    fi
  fi
  tw_log "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Version of a source package that apt would fetch (newest listed first).
tw_src_versions() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -rV | uniq
}

# Fetches and unpacks a Debian source package into $2, trying the listed
# versions newest first (a mirror may list a version it does not serve).
tw_fetch_source() {
  local pkg=$1 dest=$2 v
  mkdir -p "$dest"
  for v in $(tw_src_versions "$pkg"); do
    if (cd "$dest" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1); then
      echo "$v"; return 0
    fi
  done
  apt-get update -qq >/dev/null 2>&1
  for v in $(tw_src_versions "$pkg"); do
    if (cd "$dest" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1); then
      echo "$v"; return 0
    fi
  done
  echo "cannot fetch the source package $pkg" >&2
  return 1
}

# Builds SQLite, libpng and GoogleTest for both mingw targets into
# $TW_CACHE/deps-<key>/<arch>, keyed by the package versions, so a warm
# cache is reused across clones.
tw_ensure_deps() {
  local key
  key=$(for p in sqlite3 libpng1.6 googletest; do tw_src_versions "$p" | head -1; done | tr '\n' '_')
  key=$(printf '%s' "$key" | tr -c 'A-Za-z0-9._-' '_')
  TW_DEPS="$TW_CACHE/deps-$key"
  export TW_DEPS
  if [ -f "$TW_DEPS/.complete" ]; then return 0; fi
  tw_log "building dependencies into $TW_DEPS"
  local work="$TW_CACHE/work-$$"
  rm -rf "$work" "$TW_DEPS"; mkdir -p "$work" "$TW_DEPS"
  (
    set -e
    cd "$work"
    tw_fetch_source sqlite3 "$work/sqlite" >/dev/null
    tw_fetch_source libpng1.6 "$work/png" >/dev/null
    tw_fetch_source googletest "$work/gtest" >/dev/null

    # SQLite: the amalgamation is generated natively, then compiled per target.
    local sq; sq=$(find "$work/sqlite" -maxdepth 1 -mindepth 1 -type d -name 'sqlite3-*' | head -1)
    mkdir -p "$work/sqlite-gen" && cd "$work/sqlite-gen"
    "$sq/configure" --disable-tcl >/dev/null
    make -s sqlite3.c sqlite3.h >/dev/null
    local png gt
    png=$(find "$work/png" -maxdepth 1 -mindepth 1 -type d -name 'libpng1.6-*' | head -1)
    gt=$(find "$work/gtest" -maxdepth 1 -mindepth 1 -type d -name 'googletest-*' | head -1)
    local arch
    for arch in $TW_ARCHES; do
      local pre="$TW_DEPS/$arch" t="$arch-w64-mingw32"
      mkdir -p "$pre/include" "$pre/lib"
      "$t-gcc-posix" -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
        -c "$work/sqlite-gen/sqlite3.c" -o "$work/sqlite-$arch.o"
      "$t-ar" rcs "$pre/lib/libsqlite3.a" "$work/sqlite-$arch.o"
      cp "$work/sqlite-gen/sqlite3.h" "$sq/src/sqlite3ext.h" "$pre/include/" 2>/dev/null || cp "$work/sqlite-gen/sqlite3.h" "$pre/include/"
      cmake -S "$png" -B "$work/png-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TW_ROOT/cmake/toolchain-mingw.cmake" -DTW_ARCH="$arch" \
        -DCMAKE_INSTALL_PREFIX="$pre" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
        -DZLIB_LIBRARY="/usr/$t/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$t/include" >/dev/null
      cmake --build "$work/png-$arch" -j "$TW_JOBS" >/dev/null
      cmake --install "$work/png-$arch" >/dev/null
      cmake -S "$gt" -B "$work/gtest-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TW_ROOT/cmake/toolchain-mingw.cmake" -DTW_ARCH="$arch" \
        -DCMAKE_INSTALL_PREFIX="$pre" -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON >/dev/null
      cmake --build "$work/gtest-$arch" -j "$TW_JOBS" >/dev/null
      cmake --install "$work/gtest-$arch" >/dev/null
    done
  ) || { rm -rf "$work" "$TW_DEPS"; echo "dependency build failed" >&2; return 1; }
  rm -rf "$work"
  touch "$TW_DEPS/.complete"
}

# Configures and builds one target into build/<arch>.
tw_build() {
  local arch=$1 dir="$TW_ROOT/build/$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$TW_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$TW_ROOT/cmake/toolchain-mingw.cmake" -DTW_ARCH="$arch" \
      -DTW_DEPS_PREFIX="$TW_DEPS/$arch" >/dev/null || return 1
  fi
  cmake --build "$dir" -j "$TW_JOBS"
}

# Debian installs the 64-bit loader outside $PATH.
tw_wine() {
  if [ -x /usr/lib/wine/wine64 ]; then /usr/lib/wine/wine64 "$@"; else wine "$@"; fi
}

# Wine: one prefix made once and reused, quiet, without the Mono and Gecko
# install prompts.
tw_wine_env() {
  export WINEPREFIX="${TW_WINEPREFIX:-$TW_CACHE/wineprefix64}"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$WINEPREFIX/.tidewell-1" ]; then
    tw_log "preparing the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    tw_wine wineboot -i >/dev/null 2>&1 || true
    # Xvfb has no window manager: let Wine draw the window frames itself.
    tw_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 || true
    wineserver -w
    touch "$WINEPREFIX/.tidewell-1"
  fi
  # Wine loads its own fonts (Tahoma, Marlett for the caption buttons) only
  # from the prefix's Fonts folder.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  fi
}

TW_XVFB_PID=
# Starts Xvfb on a free display unless $DISPLAY is usable already.
tw_start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    TW_XVFB_PID=$!
    sleep 0.5
    if kill -0 "$TW_XVFB_PID" 2>/dev/null; then export DISPLAY=":$n"; return 0; fi
  done
  echo "cannot start Xvfb" >&2; return 1
}

tw_stop_xvfb() {
  [ -n "$TW_XVFB_PID" ] && kill "$TW_XVFB_PID" 2>/dev/null && wait "$TW_XVFB_PID" 2>/dev/null
  TW_XVFB_PID=
}

# One persistent wineserver for a whole run instead of one per program. The
# first Wine program also starts Wine's own background services, which
# inherit its output handles; starting them here, with output to /dev/null,
# keeps ctest from waiting on a pipe that those services hold open.
tw_start_wineserver() {
  wineserver -p >/dev/null 2>&1 || true
  tw_wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

tw_stop_wineserver() {
  wineserver -k >/dev/null 2>&1 || true
}
