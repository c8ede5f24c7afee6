#!/usr/bin/env bash
# Runs a Windows program under wine64 with the project's prefix and settings.
# scripts/test exports these; the defaults let ctest be run by hand too.
if [ -z "${WINEPREFIX:-}" ]; then
  # The checkout's own default prefix, as scripts/lib.sh names it.
  source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
  WINEPREFIX=${TW_WINEPREFIX:-$(tw_default_prefix)}
fi
export WINEPREFIX
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
if [ -x /usr/lib/wine/wine64 ]; then exec /usr/lib/wine/wine64 "$@"; fi
exec wine "$@"
