#!/usr/bin/env bash
# The layer checker on small planted source trees: a clean tree passes, and each planted bad include
# fails with a line that names the file and the rule.
# Usage: tests/layers/check-layers-test.sh CHECKER
set -uo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# plant DIR FILE LINE... : writes FILE under DIR/src with the given lines.
plant() {
  local dir=$1 file=$2
  shift 2
  mkdir -p "$dir/src/$(dirname "$file")"
  printf '%s\n' "$@" >"$dir/src/$file"
}
# A tree that keeps every rule: the base of each case.
clean_tree() {
  plant "$1" host/Runtime.h '#pragma once' '#include <vector>'
  plant "$1" host/physics/World.cpp '#include <btBulletDynamicsCommon.h>'
  plant "$1" host/platform/sdl/Window.cpp '#include <SDL.h>' '#include "host/render/Renderer.h"'
  plant "$1" host/render/gl/Gl.cpp '#include <epoxy/gl.h>' '#include "host/render/RenderFrame.h"'
  plant "$1" host/render/FrameBuilder.cpp '#include "host/ui/Button.h"' '#include "host/RuntimeAccess.h"'
  plant "$1" host/scene/Scene.h '#include "host/math/Vector.h"' '#include "host/time/Clock.h"'
  plant "$1" host/physics/Collider.cpp '#include "host/scene/Scene.h"' '#include "host/RuntimeAccess.h"'
  plant "$1" host/platform/headless/Headless.h '#include "host/Runtime.h"'
  plant "$1" host/Runtime.cpp '#include "host/platform/headless/Headless.h"' '#include "host/ui/Button.h"'
  plant "$1" core/Bus.h '#include "host/Runtime.h"'
  plant "$1" gameplay/Coin.h '#include "flow/Progress.h"' '#include "core/Bus.h"'
  plant "$1" flow/Progress.h '#pragma once'
  plant "$1" flow/Progress.cpp '#include "gameplay/Coin.h"'
  plant "$1" content/Scene.cpp '#include "gameplay/Coin.h"'
  plant "$1" app/main.cpp '#include "host/platform/sdl/Window.h"' '#include "content/Scene.h"'
}

failures=0
check() { # name expected-status expected-text
  local name=$1 status=$2 text=$3 out code
  out=$("$checker" "$work/$name/src" 2>&1)
  code=$?
  if [[ $code != "$status" || $out != *"$text"* ]]; then
    echo "FAIL $name: status $code (wanted $status), output:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

clean_tree "$work/clean"
check clean 0 "no fault"

# case name | file | include line | what the fault line must say
cases=(
  "sdl-in-game|gameplay/Haptic.cpp|#include <SDL.h>|gameplay/Haptic.cpp:1: includes SDL.h: SDL belongs to host/platform/sdl/"
  "sdl2-path-in-host|host/platform/Storage.cpp|#include <SDL2/SDL.h>|SDL belongs to host/platform/sdl/"
  "mixer-in-host|host/platform/Audio.cpp|  #  include \"SDL_mixer.h\"|SDL belongs to host/platform/sdl/"
  "gl-in-host-render|host/render/Screenshot.cpp|#include <epoxy/gl.h>|host/render/Screenshot.cpp:1: includes epoxy/gl.h: GL belongs to host/render/gl/"
  "gl-in-sdl|host/platform/sdl/Context.cpp|#include <GL/gl.h>|GL belongs to host/render/gl/"
  "bullet-in-content|content/Meshes.cpp|#include <LinearMath/btConvexHullComputer.h>|Bullet belongs to host/physics/"
  "bullet-in-game|gameplay/Tray.cpp|#include <btBulletDynamicsCommon.h>|Bullet belongs to host/physics/"
  "backend-header-in-app|app/App.cpp|#include \"host/platform/sdl/Window.h\"|a back end's header outside the back ends and the mains that join them"
  "web-backend-header-in-content|content/MainScene.cpp|#include \"host/platform/web/WebPlatform.h\"|a back end's header outside the back ends and the mains that join them"
  "gl-renderer-in-sdl|host/platform/sdl/Context.cpp|#include \"host/render/gl/GlRenderer.h\"|a window back end is handed its renderer by the main"
  "gl-renderer-in-web|host/platform/web/Page.cpp|#include \"host/render/gl/GlRenderer.h\"|a window back end is handed its renderer by the main"
  "scene-in-gl|host/render/gl/Pass.cpp|#include \"host/scene/Scene.h\"|host/render/gl/Pass.cpp:1: includes host/scene/Scene.h: the GL renderer draws a RenderFrame"
  "ui-in-gl|host/render/gl/Pass.cpp|#include \"host/ui/Button.h\"|the GL renderer draws a RenderFrame"
  "input-in-gl|host/render/gl/Pass.cpp|#include \"host/platform/Input.h\"|the GL renderer draws a RenderFrame"
  "runtime-in-gl|host/render/gl/Gl.h|#include \"host/Runtime.h\"|the GL renderer draws a RenderFrame"
  "render-in-ui|host/ui/Label.cpp|#include \"host/render/Mesh.h\"|host/ui/Label.cpp:1: includes host/render/Mesh.h: the host's ui part sees only math time scene tween platform"
  "physics-in-scene-header|host/scene/Scene.h|#include \"host/physics/Collider.h\"|the host's scene part sees only"
  "ui-in-platform|host/platform/Input.cpp|#include \"host/ui/EventSystem.h\"|the host's platform part sees only"
  "runtime-part-in-render|host/render/Camera.cpp|#include \"host/platform/headless/Headless.h\"|the host's render part sees only"
  "running-in-a-header|host/ui/Canvas.h|#include \"host/RuntimeAccess.h\"|reaches the running runtime from its sources only"
  "running-in-math|host/math/Vector.cpp|#include \"host/RuntimeAccess.h\"|the host's math part sees only itself"
  "whole-runtime-in-scene|host/scene/Scene.cpp|#include \"host/Runtime.h\"|the host's scene part sees only math time"
  "folder-of-no-part|host/audio/Mixer.cpp|#include <vector>|host/audio/Mixer.cpp: host/audio/ is no part of the host"
  "host-includes-game|host/ui/Button.cpp|#include \"interface/GUIPanel.h\"|host/ui/Button.cpp:1: includes interface/GUIPanel.h: host/ includes no game code"
  "core-includes-game|core/Bus.cpp|#include \"gameplay/Coin.h\"|core/ is below gameplay/"
  "game-includes-content|feedback/Shake.cpp|#include \"content/Scene.h\"|feedback/ is below content/"
  "content-includes-app|content/Panels.cpp|#include \"app/AutoplayBot.h\"|content/ is below app/"
  "header-cycle|flow/Progress.h|#include \"gameplay/Coin.h\"|header cycle between game folders: flow -> gameplay -> flow (flow/Progress.h includes gameplay/Coin.h; gameplay/Coin.h includes flow/Progress.h)"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name file line text <<<"$entry"
  clean_tree "$work/$name"
  plant "$work/$name" "$file" "$line"
  check "$name" 1 "$text"
done

# A cycle through three folders, and one through sources only, which is allowed.
clean_tree "$work/three-way-cycle"
plant "$work/three-way-cycle" flow/Progress.h '#include "interface/Panel.h"'
plant "$work/three-way-cycle" interface/Panel.h '#include "gameplay/Coin.h"'
check three-way-cycle 1 "header cycle between game folders"
clean_tree "$work/source-cycle"
plant "$work/source-cycle" interface/Panel.cpp '#include "gameplay/Coin.h"'
plant "$work/source-cycle" gameplay/Coin.cpp '#include "interface/Panel.h"'
check source-cycle 0 "no fault"

check no-such-folder 64 "usage"
exit $((failures > 0))
