#!/usr/bin/env bash
# The long forms of the reliability checks, with their figures:
#   KILLS kills of the write sequence, in the release build and under the
#   sanitizers ("N kills, M inconsistent");
#   the failing disk: a tmpfs that fills up (root only) and a folder made
#   read-only half-way;
#   QUITS quits on a year file that lost a page while the program ran;
#   the quit over a copy in ARCHIVES richer than its year, killed before each
#   of its file writes in turn (the keeping copy among them);
#   REPAIRS year files damaged at a random page, each repaired and checked;
#   JET_FILES damaged sister Jet files read through the real reader
#   ("N files, R read, F refused, C reader crashes"; 10000 by default);
#   FUZZ_RUNS executions of every fuzz target under the sanitizers, a crash
#   kept in the target's corpus.
# Usage: bench/reliability.sh [KILLS] [FUZZ_RUNS] [REPAIRS]   (200, 1000000 and 200 by default)
# The builds are build/test (optimised), build/asan (that of scripts/test.sh)
# and build/fuzz unless VELMORA_BUILD, VELMORA_ASAN_BUILD and VELMORA_FUZZ_BUILD
# name others.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-200}"
runs="${2:-1000000}"
repairs="${3:-200}"
rel="${VELMORA_BUILD:-$top/build/test}"
asan="${VELMORA_ASAN_BUILD:-$top/build/asan}"
fuzz="${VELMORA_FUZZ_BUILD:-$top/build/fuzz}"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1

bash "$top/scripts/install-deps.sh" test || exit 1
set -e
source "$top/scripts/trees.sh"
configure_tree normal "$rel"
cmake --build "$rel" --target velmora_reliability_harness >/dev/null
configure_tree asan "$asan"
cmake --build "$asan" --target velmora_reliability_harness >/dev/null
configure_tree fuzz "$fuzz"
cmake --build "$fuzz" --target velmora_fuzz >/dev/null
set +e

status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
harness="tests/reliability/velmora_reliability"

section() { printf '\n== %s\n' "$1"; }

section "Kills, release build"
start=$SECONDS
"$rel/$harness" kills "$kills" --seed "$RANDOM" --work "$work/kills" | grep -v '^$' | tail -20 || status=1
echo "($((SECONDS - start)) s)"

section "Kills, sanitizer build"
start=$SECONDS
"$asan/$harness" kills "$kills" --seed "$RANDOM" --work "$work/kills-asan" | grep -v '^$' | tail -20 || status=1
echo "($((SECONDS - start)) s)"

section "Failing disk"
"$rel/$harness" disque-plein --work "$work/plein" || status=1
"$rel/$harness" lecture-seule --work "$work/lecture" || status=1

section "Quits on a damaged year"
"$rel/$harness" archive-endommagee "${QUITS:-50}" --seed "$RANDOM" --work "$work/archive" | tail -5 || status=1

section "Quits killed before each file write, over a richer copy in ARCHIVES"
"$rel/$harness" garde-tuee --work "$work/garde" | tail -5 || status=1
"$asan/$harness" garde-tuee --work "$work/garde-asan" | tail -5 || status=1

section "Repairs of damaged year files, release build"
start=$SECONDS
"$rel/$harness" reparations "$repairs" --seed "$RANDOM" --work "$work/reparations" | tail -20 || status=1
echo "($((SECONDS - start)) s)"

section "Damaged sister files through the Jet reader"
start=$SECONDS
"$rel/$harness" jet "${JET_FILES:-10000}" --seed "$RANDOM" --work "$work/jet" | tail -5 || status=1
echo "($((SECONDS - start)) s)"

section "Fuzz targets, $runs executions each"
start=$SECONDS
bash "$top/fuzz/run.sh" "$fuzz" "$runs" || status=1
echo "($((SECONDS - start)) s)"

exit $status
