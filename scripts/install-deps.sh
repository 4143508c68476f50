#!/usr/bin/env bash
# Installs the Debian packages that Velmora needs and that are missing.
# Nothing already installed is reinstalled. Usage: install-deps.sh [run|test]
set -euo pipefail

packages=(cmake ninja-build clang-14 pkg-config
          qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev libfontconfig-dev libxcb1-dev
          libsqlite3-dev libqt6svg6 qt6-translations-l10n
          mdbtools-dev
          fonts-dejavu-core fonts-noto-core)
if [ "${1:-run}" = test ]; then
  # clang's runtimes give the sanitizers and libFuzzer; clang-format checks the
  # sources' layout; mold links the test tree faster.
  # mdbtools' mdb-export reads the Jet fixtures back beside the program's reader.
  # openbox offers a minimise button on every window, as some desktops do: a
  # test minimises a modal window under it.
  packages+=(libgtest-dev xvfb xauth openbox poppler-utils libclang-rt-14-dev clang-format-14 mold mdbtools)
fi

# One query for all of them: what is installed is known at once.
installed="$(dpkg-query -W -f='${Status} ${Package}\n' "${packages[@]}" 2>/dev/null \
             | awk '$1 == "install" && $2 == "ok" && $3 == "installed" { print $4 }')" || true
missing=()
for p in "${packages[@]}"; do
  if ! grep -qxF "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
