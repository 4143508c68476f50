#!/usr/bin/env bash
# Installs what is missing, builds Velmora with its tests under AddressSanitizer
# and UndefinedBehaviorSanitizer and runs every test, with the reliability
# checks in their short forms: the campaigns and every fuzz target over its kept
# corpus. bench/reliability.sh runs the long forms.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/asan"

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
# One tree, built once: the program, its tests, the benchmarks and the fuzz
# targets, all under AddressSanitizer and UndefinedBehaviorSanitizer, so that
# every test runs where a sanitizer report stops the test that met it. The fuzz
# targets replay their kept corpora as tests. Window tests that end the program
# leave their windows behind on purpose, so leaks are looked for in the others
# only.
configure_tree asan "$build"
step "tree built" cmake --build "$build"
cd "$build"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "tests run" env ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" -E 'windows_test_'
step "window tests run" env ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$(nproc)" -R 'windows_test_'
