#!/usr/bin/env bash
# Checks the layer rules of the sources, from their #include lines:
#  - SDL headers only in host/platform/sdl/, GL and epoxy headers only in host/render/gl/, Bullet
#    headers only in host/physics/;
#  - the back ends' own headers only in the back ends and in the mains that join them (app/main.cpp,
#    and app/web/ for the browser back end, which reuses the GL renderer and SDL's sound output);
#    the window back ends include no renderer's header (the mains hand them their renderer), and the
#    GL renderer no scene, ui, input or runtime header (it draws a RenderFrame, nothing else);
#  - each part of the host includes only itself and the parts it links (the table below, the same
#    as the targets in CMakeLists.txt); the parts' sources, never their headers, may reach the
#    running runtime through host/RuntimeAccess.h; every folder under host/ is one of the parts;
#  - host/ includes no game code, and each layer includes only itself and what is below it:
#    host < core < game (flow, gameplay, interface, feedback) < content < app;
#  - no cycle of header includes between the game folders.
# Prints one line per fault and exits 1 when there is any.
# Usage: scripts/check-layers.sh [SOURCE_FOLDER]   (default: src beside this script)
set -uo pipefail
src=${1:-$(dirname "$0")/../src}
if (($# > 1)) || [[ ! -d $src ]]; then
  echo "usage: $0 [SOURCE_FOLDER]" >&2
  exit 64
fi
src=${src%/}

declare -A rank=([host]=0 [core]=1 [flow]=2 [gameplay]=2 [interface]=2 [feedback]=2 [content]=3 [app]=4)
game_folders=(flow gameplay interface feedback)
# The host's parts and what each one sees besides itself. "running" is host/RuntimeAccess.h (with
# the FrameChange.h it includes), the Runtime with its services named only, which the sources of
# the parts in running_from_sources may include; host/Runtime.h belongs to the runtime part.
declare -A host_sees=(
  [math]=""
  [time]="math"
  [scene]="math time"
  [tween]="math time scene"
  [physics]="math time scene"
  [platform]="math time scene"
  [ui]="math time scene tween platform"
  [render]="math time scene tween ui platform"
  [running]="math"
  [runtime]="math time scene tween physics platform ui render running"
  [gl]="math render"
  [sdl]="math time scene tween physics platform ui render running runtime"
  [web]="math time scene tween physics platform ui render running runtime sdl"
)
running_from_sources=" time scene physics platform ui render "
# The part a path under src/ belongs to: nothing outside host/, "?" for a host folder of no part.
host_part() {
  case $1 in
  host/RuntimeAccess.h | host/FrameChange.h) echo running ;;
  host/platform/headless/*) echo runtime ;;
  host/platform/sdl/*) echo sdl ;;
  host/platform/web/*) echo web ;;
  host/render/gl/*) echo gl ;;
  host/math/* | host/time/* | host/scene/* | host/tween/* | host/physics/* | host/platform/* | host/ui/* | host/render/*)
    local rest=${1#host/}
    echo "${rest%%/*}"
    ;;
  host/*/*) echo "?" ;;
  host/*) echo runtime ;;
  esac
}
declare -A edge_example=()
faults=0
files=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'
while IFS= read -r -d '' file; do
  files=$((files + 1))
  rel=${file#"$src"/}
  folder=${rel%%/*}
  part=$(host_part "$rel")
  [[ $part != "?" ]] || fault "$rel: host/$(cut -d/ -f2 <<<"$rel")/ is no part of the host (add it to the table)"
  lineno=0
  while IFS= read -r text || [[ -n $text ]]; do
    lineno=$((lineno + 1))
    [[ $text =~ $include_re ]] || continue
    included=${BASH_REMATCH[1]}
    where="$rel:$lineno: includes $included"
    before=$faults
    case $included in
    SDL* | SDL2/*)
      [[ $rel == host/platform/sdl/* ]] || fault "$where: SDL belongs to host/platform/sdl/" ;;
    epoxy/* | GL/* | GLES*/* | EGL/*)
      [[ $rel == host/render/gl/* ]] || fault "$where: GL belongs to host/render/gl/" ;;
    bt[A-Z]* | BulletCollision/* | BulletDynamics/* | BulletSoftBody/* | LinearMath/*)
      [[ $rel == host/physics/* ]] || fault "$where: Bullet belongs to host/physics/" ;;
    esac
    if [[ $included == host/platform/sdl/* || $included == host/render/gl/* || $included == host/platform/web/* ]]; then
      [[ $rel == host/platform/sdl/* || $rel == host/render/gl/* || $rel == host/platform/web/* ||
        $rel == app/main.cpp || $rel == app/web/* ]] ||
        fault "$where: a back end's header outside the back ends and the mains that join them"
    fi
    if [[ $rel == host/platform/* && $included == host/render/gl/* ]]; then
      fault "$where: a window back end is handed its renderer by the main, it does not make one"
    fi
    if [[ $rel == host/render/gl/* && ($included == host/scene/* || $included == host/ui/* ||
      $included == host/platform/* || $included == host/Runtime.h) ]]; then
      fault "$where: the GL renderer draws a RenderFrame and sees no scene, ui, input or runtime"
    fi
    # Between the host's parts, what the rules above have not already faulted.
    if [[ -n $part && $part != "?" && $included == host/* ]] && ((faults == before)); then
      to=$(host_part "$included")
      if [[ -n $to && $to != "?" && $to != "$part" && " ${host_sees[$part]} " != *" $to "* ]]; then
        if [[ $to == running && $rel == *.h && $running_from_sources == *" $part "* ]]; then
          fault "$where: a host part reaches the running runtime from its sources only, never from its headers"
        elif [[ $to != running || $rel != *.cpp || $running_from_sources != *" $part "* ]]; then
          fault "$where: the host's $part part sees only ${host_sees[$part]:-itself}"
        fi
      fi
    fi
    target=${included%%/*}
    [[ $included == */* && -n ${rank[$target]+set} && -n ${rank[$folder]+set} ]] || continue
    if ((rank[$target] > rank[$folder])); then
      if [[ $folder == host ]]; then
        fault "$where: host/ includes no game code"
      else
        fault "$where: $folder/ is below $target/ and sees only what is below it"
      fi
    fi
    if [[ $rel == *.h && $target != "$folder" && " ${game_folders[*]} " == *" $folder "* &&
      " ${game_folders[*]} " == *" $target "* ]]; then
      [[ -n ${edge_example[$folder:$target]+set} ]] || edge_example[$folder:$target]="$rel includes $included"
    fi
  done <"$file"
done < <(find "$src" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# Header cycles between game folders: a folder that reaches itself through header includes.
declare -A reach=()
for key in "${!edge_example[@]}"; do reach[$key]="${key%%:*} -> ${key#*:}"; done
changed=1
while ((changed)); do
  changed=0
  for a in "${game_folders[@]}"; do
    for b in "${game_folders[@]}"; do
      [[ -n ${reach[$a:$b]+set} ]] || continue
      for c in "${game_folders[@]}"; do
        [[ -n ${edge_example[$b:$c]+set} && -z ${reach[$a:$c]+set} ]] || continue
        reach[$a:$c]="${reach[$a:$b]} -> $c"
        changed=1
      done
    done
  done
done
for a in "${game_folders[@]}"; do
  if [[ -n ${reach[$a:$a]+set} ]]; then
    path=${reach[$a:$a]}
    examples=()
    IFS=' ' read -r -a steps <<<"${path//->/}"
    for ((i = 0; i + 1 < ${#steps[@]}; i++)); do examples+=("${edge_example[${steps[i]}:${steps[i + 1]}]}"); done
    fault "header cycle between game folders: $path ($(IFS=';'; echo "${examples[*]}" | sed 's/;/; /g'))"
    break
  fi
done

if ((faults)); then
  echo "layers: $faults fault(s) in $files files"
  exit 1
fi
echo "layers: $files files, no fault"
