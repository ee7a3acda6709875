#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site (plain static files), setting up the
# web toolchain first when it is missing.
# Usage: scripts/build-web.sh [--browser]   (--browser: also Chromium and the browser test's packages)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-web.sh "$@"
# Emscripten's JS optimizer needs Debian's node modules (acorn) even under another build of node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
((jobs > 8)) && jobs=8
if [ ! -f build-web/game/build.ninja ]; then
  emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREAKBANK_WERROR=ON \
    -DBREAKBANK_SITE_DIR="$PWD/build-web/site" >/dev/null
fi
cmake --build build-web/game -j "$jobs"
