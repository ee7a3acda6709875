#!/usr/bin/env bash
# Fails when one of the given programs loads a window, sound or GL library (SDL, SDL_mixer, GL,
# epoxy): the headless tests and the physics and game benchmarks must run without them.
# Usage: scripts/check-no-window-libraries.sh PROGRAM...
set -uo pipefail
if (($# == 0)); then
  echo "usage: $0 PROGRAM..." >&2
  exit 64
fi
status=0
for program in "$@"; do
  if ! libraries=$(ldd "$program" 2>&1); then
    echo "$program: ldd failed: $libraries" >&2
    status=1
    continue
  fi
  found=$(grep -oE 'lib(SDL2[^ ]*|GL[^ ]*|EGL[^ ]*|GLX[^ ]*|epoxy[^ ]*)\.so[^ ]*' <<<"$libraries" | sort -u | tr '\n' ' ')
  if [[ -n $found ]]; then
    echo "$program loads $found" >&2
    status=1
  else
    echo "$program: no window, sound or GL library"
  fi
done
exit $status
