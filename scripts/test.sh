#!/usr/bin/env bash
# Installs what is missing, builds Velmora with its tests and runs every test;
# then the reliability checks in their short forms: the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target over
# its kept corpus. bench/reliability.sh runs the long forms.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/test"

bash "$top/scripts/install-deps.sh" test
source "$top/scripts/trees.sh"

# Each step's time, wall and CPU, so that a slower CI shows where it went (it
# must stay within 25 minutes on two cores: docs/ARCHITECTURE.md).
step() {
  local label="$1" TIMEFORMAT
  shift
  TIMEFORMAT="== $label: %0R s wall, %0U s user, %0S s sys"
  time "$@"
}

# The sources keep the project's .clang-format: a file it would change fails the run.
unformatted=$(cd "$top" && git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "Not formatted with the project's .clang-format (run clang-format-14 -i on them):" >&2
  echo "$unformatted" >&2
  exit 1
fi
configure_tree normal "$build"
step "normal tree built" cmake --build "$build"
cd "$build"
step "tests run" ctest --output-on-failure -j "$(nproc)"

# Sanitizers: a report stops the test that met it. Window tests that end the
# program leave their windows behind on purpose, so leaks are looked for in
# the others only. The campaign of damaged sister files runs in the normal
# tree alone: built with the sanitizers, the reader process stops with their
# report on a damaged file that libmdb (not instrumented, not ours) misreads,
# which the campaign would count as a reader that did not run.
asan="$top/build/asan"
configure_tree asan "$asan"
step "sanitizer tree built" cmake --build "$asan" --target velmora_tests
cd "$asan"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "sanitizer tests run" env ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" -E 'windows_test_|jet_campaign'
step "sanitizer window tests run" env ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$(nproc)" -R 'windows_test_'

# Fuzz targets (clang's libFuzzer): a replay of the kept corpus.
fuzz="$top/build/fuzz"
configure_tree fuzz "$fuzz"
step "fuzz tree built" cmake --build "$fuzz" --target velmora_fuzz
step "fuzz corpus replayed" bash "$top/fuzz/run.sh" "$fuzz" 0
