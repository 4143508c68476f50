#!/usr/bin/env bash
# Installs what is missing, builds Velmora, installs it into its program folder
# (VELMORA_HOME, by default ~/Velmora), lays out the files that are missing there
# and starts it. The school's databases and settings in that folder are kept.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
home="${VELMORA_HOME:-$HOME/Velmora}"
build="$top/build/run"

bash "$top/scripts/install-deps.sh" run
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$build"
mkdir -p "$home"
# Stripped: the school's folder gets the program, not its debug information.
cmake --install "$build" --prefix "$home" --strip >/dev/null
"$home/velmora-layout" "$home"
cd "$home"
exec "$home/velmora"
