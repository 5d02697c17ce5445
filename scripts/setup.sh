#!/usr/bin/env bash
# Installs whatever Debian packages from scripts/packages.txt are missing, then configures and builds
# one build folder. Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments...]
# BUILD_TYPE (default RelWithDebInfo) and BUILD_TARGET (default: everything; several targets separated
# by blanks) refine the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$root/build"}
shift || true

missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$root/scripts/packages.txt"

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" > /dev/null
# shellcheck disable=SC2086 # one word per target
cmake --build "$build_dir" -j "$jobs" ${BUILD_TARGET:+--target $BUILD_TARGET}
