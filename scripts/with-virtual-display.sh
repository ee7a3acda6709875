#!/usr/bin/env bash
# Usage: scripts/with-virtual-display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
# Runs COMMAND on a virtual X display of its own. The server picks a free display number itself
# and reports it (-displayfd), so runs started at the same moment, or beside another program's
# virtual display, never connect to each other's server (xvfb-run -a can pick the same number twice).
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 WIDTHxHEIGHTxDEPTH COMMAND [ARG...]" >&2
  exit 64
fi
screen=$1
shift
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number_file"' EXIT
# The number is written once the server takes connections; give a loaded machine time.
for _ in $(seq 300); do
  if [[ $(wc -l <"$number_file") -gt 0 ]]; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "$0: the virtual display did not start" >&2
    exit 1
  fi
  sleep 0.1
done
number=$(head -n 1 "$number_file")
if [[ -z $number ]]; then
  echo "$0: the virtual display gave no number within 30 s" >&2
  exit 1
fi
# Not exec: the trap takes the server down when the command ends.
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
