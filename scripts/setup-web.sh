#!/usr/bin/env bash
# Installs the web toolchain and builds the libraries the web build links (SDL2, SDL2_mixer, Bullet)
# from Debian's own signed source packages with Emscripten. Everything goes into build-web/deps; a
# second run finds it there and returns at once.
# Usage: scripts/setup-web.sh [--browser]   (--browser also installs Chromium and the test's npm
# packages)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build-web/deps
# The libraries' recipe: a change of their options builds them anew in a folder of its own, so
# trees that still use the last recipe keep working.
recipe=3
prefix=$deps/prefix-$recipe
jobs=$(nproc)
((jobs > 8)) && jobs=8

want_browser=0
for arg in "$@"; do
  case $arg in
  --browser) want_browser=1 ;;
  *)
    echo "usage: scripts/setup-web.sh [--browser]" >&2
    exit 64
    ;;
  esac
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# The web build also configures with CMake and Ninja and reads the system's header-only libraries
# and font, so ./play --web needs nothing of the desktop set-up.
packages=(emscripten nodejs xz-utils dpkg-dev debian-archive-keyring cmake ninja-build
  libglm-dev nlohmann-json3-dev libtweeny-dev libstb-dev libcli11-dev fonts-dejavu-core fonttools)
if ((want_browser)); then packages+=(chromium); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of node itself; Debian's own node needs its npm package.
if ((want_browser)) && ! command -v npm >/dev/null; then missing+=(npm); fi
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser test's npm packages, exactly as the lock file pins them; again only when it changes.
if ((want_browser)); then
  tests=$root/tests/web
  if ! cmp -s "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json"; then
    (cd "$tests" && npm ci --no-audit --no-fund)
    cp "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json"
  fi
fi

# Emscripten's JS optimizer needs Debian's node modules (acorn) even under another node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ -f "$prefix/.done" ]; then
  exit 0
fi

src=$deps/src
mkdir -p "$src/lists/partial"
# A private apt configuration that only knows Debian's source archive on the machine's own mirror,
# so the system's apt sources are never touched.
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1=="deb"{for(i=2;i<=NF;i++) if($i ~ /^https?:/){print $i; exit}}' /etc/apt/sources.list)
fi
mirror=${mirror:-http://deb.debian.org/debian}
printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s bookworm main\n' \
  "$mirror" >"$src/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$src/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$src/lists" -o "Dir::Cache=$src/cache" -o "Debug::NoLocking=1")
mkdir -p "$src/cache/archives/partial"

fetch() { # package, unpacked folder
  if [ ! -d "$src/$2" ]; then
    (cd "$src" && apt-get "${apt_opts[@]}" source "$1")
  fi
}
if ! ls "$src/lists/"*Sources* >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" update
fi
# apt-get source checks the signed Release file and every file's checksum, then unpacks with Debian's
# patches applied.
fetch libsdl2 libsdl2-2.26.5+dfsg
fetch libsdl2-mixer libsdl2-mixer-2.6.2+dfsg
fetch bullet bullet-3.24+dfsg

build() { # name, source folder, cmake options...
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$deps/build-$recipe/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
  cmake --build "$deps/build-$recipe/$name" -j "$jobs"
  cmake --install "$deps/build-$recipe/$name" >/dev/null
}
# The page uses SDL for its sound alone (the canvas, input and the page's events are the browser's
# own), so SDL is built without video, rendering, joysticks and the rest: its software blitters
# alone were a tenth of the download.
build sdl2 "$src/libsdl2-2.26.5+dfsg" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
build bullet "$src/bullet-3.24+dfsg" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON
# The SDL2 just built, not the stand-in for a download that Emscripten keeps in its own sysroot.
# The game plays sound effects from memory and no music, so the mixer has no music formats: even
# streamed WAVE music reads ID3 tags through iconv, whose tables of East Asian code pages were
# the largest single thing in the download.
build mixer "$src/libsdl2-mixer-2.6.2+dfsg" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=OFF
touch "$prefix/.done"
