#!/usr/bin/env bash
# Installs what is missing, builds Velmora, installs it into its program folder
# (VELMORA_HOME, by default ~/Velmora), lays out the files that are missing there
# and starts it. The school's databases and settings in that folder are kept, and
# so are the report files it changed. With nothing to build, the program starts
# at once; it can also be started directly: ~/Velmora/velmora.
# The school's identity (six lines: README.md) is read from the file named by
# VELMORA_IDENTITY, else from scripts/identity.txt when there is one; it is
# written once into the folder's configuration, and a later one replaces it
# only with VELMORA_IDENTITY_REPLACE=1.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
home="${VELMORA_HOME:-$HOME/Velmora}"
build="$top/build/run"

# The identity is checked first: a typing mistake is told in a second, with
# nothing installed, built or laid out.
identity="${VELMORA_IDENTITY:-}"
if [ -z "$identity" ] && [ -f "$top/scripts/identity.txt" ]; then
  identity="$top/scripts/identity.txt"
fi
if [ -n "$identity" ]; then
  bash "$top/scripts/check-identity.sh" "$identity"
fi

# The packages are looked at again only when the system's package list changed.
packages_seen="$build/.packages-seen"
if [ ! -f "$packages_seen" ] || [ /var/lib/dpkg/status -nt "$packages_seen" ]; then
  bash "$top/scripts/install-deps.sh" run
  mkdir -p "$build" && touch "$packages_seen"
fi
# Configured once: the build configures itself again when the project changes.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
        -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
fi
# A failed build stops here: the program installed before must not start as if
# it were the one just built.
status=0
cmake --build "$build" | { grep -v '^ninja: no work to do\.$' || true; } || status=$?
if [ "$status" -ne 0 ]; then
  echo "The build failed: nothing was installed." >&2
  exit "$status"
fi
mkdir -p "$home"
# Installed when a program was built anew. Stripped: the school's folder gets
# the program, not its debug information.
for program in velmora velmora-layout; do
  if [ ! -x "$home/$program" ] || [ "$build/src/$program" -nt "$home/$program" ]; then
    cmake --install "$build" --prefix "$home" --strip >/dev/null
    break
  fi
done
layout=("$home/velmora-layout" "$home")
if [ -n "$identity" ]; then
  layout+=(--identite "$identity")
  if [ "${VELMORA_IDENTITY_REPLACE:-}" = 1 ]; then
    layout+=(--remplace-identite)
  fi
fi
"${layout[@]}"
cd "$home"
exec "$home/velmora"
