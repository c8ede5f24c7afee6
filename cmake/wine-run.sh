#!/usr/bin/env bash
# Runs a Windows program under wine64 with the project's prefix and settings.
# scripts/test exports these; the defaults let ctest be run by hand too.
: "${TW_CACHE:=$HOME/.cache/tidewell}"
export WINEPREFIX="${WINEPREFIX:-$TW_CACHE/wineprefix64}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
if [ -x /usr/lib/wine/wine64 ]; then exec /usr/lib/wine/wine64 "$@"; fi
exec wine "$@"
