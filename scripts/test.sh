#!/usr/bin/env bash
# Installs what is missing, builds Velmora with its tests and runs every test;
# then the reliability checks in their short forms: the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target over
# its kept corpus. bench/reliability.sh runs the long forms.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/test"

bash "$top/scripts/install-deps.sh" test

# The sources keep the project's .clang-format: a file it would change fails the run.
unformatted=$(cd "$top" && git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "Not formatted with the project's .clang-format (run clang-format-14 -i on them):" >&2
  echo "$unformatted" >&2
  exit 1
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)"

# Sanitizers: a report stops the test that met it. Window tests that end the
# program leave their windows behind on purpose, so leaks are looked for in
# the others only.
asan="$top/build/asan"
cmake -S "$top" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$asan"
cd "$asan"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" -E 'windows_test_'
ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$(nproc)" -R 'windows_test_'

# Fuzz targets (clang's libFuzzer): a replay of the kept corpus.
fuzz="$top/build/fuzz"
cmake -S "$top" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$fuzz" --target velmora_fuzz
bash "$top/fuzz/run.sh" "$fuzz" 0
