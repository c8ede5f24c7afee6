# Shared set-up for scripts/test and scripts/run: packages, dependency builds,
# the Wine prefix and the X display. Sourced, not run.

TW_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TW_CACHE=${TW_CACHE:-$HOME/.cache/tidewell}
TW_ARCHES="i686 x86_64"
TW_JOBS=${TW_JOBS:-$(nproc)}

tw_log() { printf '== %s\n' "$*" >&2; }

# tw_with_lock FILE COMMAND...: runs COMMAND while holding an exclusive
# flock on FILE, so two checkouts on one machine (sharing $TW_CACHE) take
# turns at the steps that change shared state. The lock goes with the
# process if it dies. A program that COMMAND starts to outlive it must be
# started with the lock's descriptor closed ({TW_LOCK_FD}>&-), or it holds
# the lock for as long as it runs.
TW_LOCK_FD=
tw_with_lock() {
  local file=$1 fd rc=0 outer=$TW_LOCK_FD; shift
  mkdir -p "$(dirname "$file")"
  exec {fd}>>"$file"
  if ! flock -n "$fd"; then
    tw_log "waiting for $file (another run holds it)"
    flock "$fd"
  fi
  TW_LOCK_FD=$fd
  "$@" || rc=$?
  TW_LOCK_FD=$outer
  exec {fd}>&-
  return $rc
}

# apt-get that waits while another program holds the package manager's
# locks (another run's package step, an unattended upgrade) instead of
# failing at once: the install waits on dpkg's lock by itself given a
# timeout; the package lists' lock (apt-get update) is never waited on by
# apt, so a lock failure is tried again.
tw_apt_get() {
  local err rc waited=0
  err=$(mktemp)
  while :; do
    rc=0
    apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$err" || rc=$?
    if [ $rc -ne 0 ] && grep -q 'Could not get lock\|Unable to lock' "$err" && [ $waited -lt 600 ]; then
      [ $waited -eq 0 ] && tw_log "waiting for the package manager's lock ($(grep -m1 'Could not get lock' "$err" || true))"
      sleep 5; waited=$((waited + 5))
      continue
    fi
    cat "$err" >&2; rm -f "$err"
    return $rc
  done
}

TW_APT_PACKAGES="cmake ninja-build g++ make tcl dpkg-dev xz-utils file fp-utils-3.2.2
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev wine wine64 xvfb xauth imagemagick librsvg2-bin
  clang libclang-rt-14-dev libgtest-dev libpng-dev fonts-liberation2 fonts-wine xdotool"

# Installs what is missing; enables source lines so the dependencies can be
# built from Debian's source packages. Two runs on one machine take turns,
# and the second finds what the first installed.
tw_ensure_packages() {
  tw_with_lock "$TW_CACHE/packages.lock" tw_ensure_packages_locked
}

tw_ensure_packages_locked() {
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
  tw_apt_get update -qq
  DEBIAN_FRONTEND=noninteractive tw_apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
  tw_apt_get update -qq >/dev/null 2>&1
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
  # Another run may be building the same cache: the lock makes it wait, and
  # the check under the lock finds the finished cache instead of deleting it.
  tw_with_lock "$TW_CACHE/deps.lock" tw_build_deps_locked
}

tw_build_deps_locked() {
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
# install prompts. The marker's number goes up whenever the preparation
# changes, so existing prefixes are brought up to date.
TW_PREFIX_MARKER=.tidewell-2

# The default prefix belongs to the checkout: named after its folder and a
# hash of its full path, so two clones never share a prefix (its wineserver,
# registry and Startup folder) unless TW_WINEPREFIX names the same one.
tw_default_prefix() {
  local real hash
  real=$(cd "$TW_ROOT" && pwd -P)
  hash=$(printf '%s' "$real" | sha1sum | cut -c1-12)
  printf '%s/wp-%s-%s\n' "$TW_CACHE" "$(basename "$real")" "$hash"
}

tw_wine_env() {
  export WINEPREFIX="${TW_WINEPREFIX:-$(tw_default_prefix)}"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$WINEPREFIX/$TW_PREFIX_MARKER" ]; then
    # Two first runs on one prefix would both initialise it: one at a time.
    tw_with_lock "$WINEPREFIX.lock" tw_prepare_prefix_locked
  fi
}

tw_prepare_prefix_locked() {
  [ -f "$WINEPREFIX/$TW_PREFIX_MARKER" ] && return 0
  tw_log "preparing the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  local started=0
  tw_wineserver_running || started=1
  tw_wine wineboot -i >/dev/null 2>&1 {TW_LOCK_FD}>&- || true
  local key='HKCU\Software\Wine\X11 Driver'
  # Xvfb has no window manager: Wine draws the window frames itself, and
  # unmanaged windows close without Wine waiting for a manager's answer
  # (about 2 s for each top-level window otherwise).
  local ready=1
  tw_wine reg add "$key" /v Decorated /d N /f >/dev/null 2>&1 {TW_LOCK_FD}>&- || ready=0
  tw_wine reg add "$key" /v Managed /d N /f >/dev/null 2>&1 {TW_LOCK_FD}>&- || ready=0
  tw_install_prefix_fonts || ready=0
  # Only a server this step started is waited for; another run's server on
  # the same prefix keeps running.
  [ $started -eq 1 ] && wineserver -w
  # A set-up that failed part way (a full disk, a killed wineboot) is not
  # marked as done, so the next run sets the prefix up again instead of
  # running every program against a prefix without its system files.
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] || ready=0
  if [ $ready -eq 0 ]; then
    echo "error: the Wine prefix $WINEPREFIX could not be set up (is the disk full?); the next run tries again" >&2
    return 1
  fi
  touch "$WINEPREFIX/$TW_PREFIX_MARKER"
}

# Wine's own fonts (Tahoma, Marlett for the caption buttons, ...) from
# Debian's fonts-wine: this Wine build loads them only from the prefix's
# Fonts folder. "Arial" needs no copy: with fonts-liberation2 installed,
# Wine finds Liberation Sans, which has Arial's metrics.
tw_install_prefix_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  mkdir -p "$fonts"
  for f in /usr/share/wine/fonts/*.ttf; do
    if [ -f "$f" ]; then cp -f "$f" "$fonts/" || return 1; fi
  done
  return 0
}

TW_XVFB_PID=
# Starts Xvfb on a free display unless $DISPLAY is usable already.
tw_start_xvfb() {
  local n
  for n in $(seq 91 140); do
    # A display is taken while the server named in its lock file runs; a
    # lock left by a server that was killed is stale, and Xvfb replaces it.
    if [ -e "/tmp/.X$n-lock" ]; then
      local holder
      holder=$(tr -dc '0-9' < "/tmp/.X$n-lock" 2>/dev/null || true)
      [ -z "$holder" ] || kill -0 "$holder" 2>/dev/null && continue
    fi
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

# The name of the wineserver's folder for $WINEPREFIX: Wine names it after
# the prefix's device and inode, and the server runs with it as its current
# directory (under a temporary folder that depends on the Wine build).
tw_wineserver_dir() {
  local dev ino
  read -r dev ino < <(stat -c '%d %i' "$WINEPREFIX" 2>/dev/null) || return 1
  printf 'server-%x-%x\n' "$dev" "$ino"
}

# PIDs of the wineservers running for $WINEPREFIX.
tw_wineserver_pids() {
  local dir pid
  dir=$(tw_wineserver_dir) || return 0
  for pid in $(pgrep -x 'wineserver(64)?' 2>/dev/null); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$dir") echo "$pid" ;; esac
  done
  return 0
}

tw_wineserver_running() {
  [ -n "$(tw_wineserver_pids)" ]
}

# One persistent wineserver for a whole run instead of one per program. The
# first Wine program also starts Wine's own background services, which
# inherit its output handles; starting them here, with output to /dev/null,
# keeps ctest from waiting on a pipe that those services hold open.
#
# Runs that share a prefix (scripts/test beside scripts/soak, or checkouts
# given one TW_WINEPREFIX) share its server. Each run signs in under
# <prefix>.runs (a file named after its process id, holding the process's
# start time, so a reused id is not taken for it) and signs out at its end;
# the run that signs out last stops the server, and only when one of the
# runs started it. Both steps hold the prefix's lock, so two runs that start
# together never both believe they started the server, and none stops it
# while another is between two of its programs.
TW_WINESERVER_SIGNED_IN=
tw_start_wineserver() {
  tw_with_lock "$WINEPREFIX.lock" tw_sign_in_locked
  TW_WINESERVER_SIGNED_IN=1
  tw_wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# The start time of process $1 (field 22 of its stat), empty when it is gone.
tw_process_start() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  set -- $stat
  printf '%s\n' "${20}"
}

tw_sign_in_locked() {
  local runs="$WINEPREFIX.runs"
  mkdir -p "$runs"
  tw_process_start $$ >"$runs/$$"
  if ! tw_wineserver_running; then
    wineserver -p >/dev/null 2>&1 {TW_LOCK_FD}>&- || true
    : >"$runs/started"
  fi
}

# Process ids of the other runs signed in on $WINEPREFIX; forgets runs
# that ended without signing out.
tw_other_runs() {
  local runs="$WINEPREFIX.runs" f pid
  for f in "$runs"/*; do
    pid=${f##*/}
    case $pid in ''|*[!0-9]*) continue ;; esac
    [ "$pid" = $$ ] && continue
    if [ -n "$(tw_process_start "$pid")" ] && [ "$(tw_process_start "$pid")" = "$(cat "$f" 2>/dev/null)" ]; then
      echo "$pid"
    else
      rm -f "$f"
    fi
  done
}

# Programs other than Wine's own services that run in $WINEPREFIX.
tw_wine_user_programs() {
  local pid cmd
  for pid in $(pgrep -f '\.exe' 2>/dev/null); do
    [ "$pid" = "$$" ] && continue
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    cmd=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")
    case "$cmd" in
      *'\services.exe'*|*'\winedevice.exe'*|*'\plugplay.exe'*|*'\explorer.exe'*|*'\svchost.exe'*|*'\rpcss.exe'*|*'\conhost.exe'*|'') ;;
      *) echo "$pid" ;;
    esac
  done
}

# Signs this run out; the last run stops the server that a run started. A
# program still running in the prefix with no run signed in (one started
# by hand) keeps the server too.
tw_stop_wineserver() {
  [ -n "$TW_WINESERVER_SIGNED_IN" ] || return 0
  tw_with_lock "$WINEPREFIX.lock" tw_sign_out_locked
  TW_WINESERVER_SIGNED_IN=
}

tw_sign_out_locked() {
  local runs="$WINEPREFIX.runs"
  rm -f "$runs/$$"
  if [ -n "$(tw_other_runs)" ]; then
    tw_log "leaving the wineserver of $WINEPREFIX running: another run uses it"
    return 0
  fi
  [ -f "$runs/started" ] || return 0
  # This run's own programs may still be on their way out.
  local tries=0
  while [ -n "$(tw_wine_user_programs)" ] && [ $tries -lt 20 ]; do
    sleep 0.25; tries=$((tries + 1))
  done
  if [ -z "$(tw_wine_user_programs)" ]; then
    wineserver -k >/dev/null 2>&1 || true
    rm -f "$runs/started"
  else
    tw_log "leaving the wineserver of $WINEPREFIX running: other programs use it"
  fi
}
