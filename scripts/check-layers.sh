#!/usr/bin/env bash
# Checks the layer rules of the sources, from their #include lines:
#  - SDL headers only in host/platform/sdl/, GL and epoxy headers only in host/render/gl/, Bullet
#    headers only in host/physics/;
#  - the back ends' own headers only in the back ends and in the mains that join them (app/main.cpp,
#    and app/web/ for the browser back end, which reuses the GL renderer and SDL's sound output);
#    the window back ends include no renderer's header (the mains hand them their renderer), and the
#    GL renderer no scene, ui, input or runtime header (it draws a RenderFrame, nothing else);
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
  lineno=0
  while IFS= read -r text || [[ -n $text ]]; do
    lineno=$((lineno + 1))
    [[ $text =~ $include_re ]] || continue
    included=${BASH_REMATCH[1]}
    where="$rel:$lineno: includes $included"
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
