# shellcheck shell=bash
# Sourced by the Windows scripts: runs Wine in the Wine prefix of a build
# folder ($1), with one wine server for the whole script, ended on exit.
# Sets $wine, the loader for 64-bit programs.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX=$1/wineprefix WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== creating the Wine prefix $WINEPREFIX"
  mkdir -p "$1"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" --wait
fi
# With Wine's own services started: a cold start takes seconds, more than
# ctest allows a test program to list its tests.
"$wineserver" --persistent 2>/dev/null || true  # or one is running already
trap '"$wineserver" --kill 2>/dev/null || true' EXIT
"$wine" wineboot >/dev/null 2>&1
