#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (clang, -DVELMORA_FUZZ=ON) under
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: run.sh BUILD_DIR [RUNS]
#   RUNS = 0 (default): replays the kept corpus once, as CI does.
#   RUNS > 0: fuzzes each target for about that many executions, from the kept
#   corpus; new inputs go to a scratch corpus. An input that crashes a target
#   is copied into the kept corpus (fuzz/corpus/TARGET), where it stays a
#   failing replay until the reader is mended.
# Prints one line per target (executions, crashes) and the total of crashes;
# fails when a target crashed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?build directory}" && pwd)"
runs="${2:-0}"
jobs="${FUZZ_JOBS:-$(nproc)}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target: leaves "name executions crashes" in $scratch/name.result.
run_target() {
  local target="$1" name kept log rc execs crashes dict=()
  name="$(basename "$target")"
  kept="$here/corpus/$name"
  log="$scratch/$name.log"
  mkdir -p "$kept" "$scratch/$name" "$scratch/$name-crashes"
  [ -f "$here/dict/$name.dict" ] && dict=(-dict="$here/dict/$name.dict")
  if [ "$runs" -eq 0 ]; then
    "$target" -runs=0 "$kept" >"$log" 2>&1
  else
    # -fork keeps fuzzing after a crash, so one run reports every crash it meets.
    "$target" "${dict[@]}" -runs="$runs" -fork=1 -ignore_crashes=1 \
      -artifact_prefix="$scratch/$name-crashes/" "$scratch/$name" "$kept" >"$log" 2>&1
  fi
  rc=$?
  execs="$(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#')"
  crashes=0
  for c in "$scratch/$name-crashes"/*; do
    [ -f "$c" ] || continue
    crashes=$((crashes + 1))
    cp "$c" "$kept/$(basename "$c")"
  done
  [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ] && crashes=1
  echo "$name ${execs:-0} $crashes" >"$scratch/$name.result"
}

targets=()
for t in "$build"/fuzz/fuzz_*; do
  [ -f "$t" ] && [ -x "$t" ] && targets+=("$t")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target in $build/fuzz" >&2; exit 1; }

running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
total=0
for t in "${targets[@]}"; do
  name="$(basename "$t")"
  read -r _ execs crashes <"$scratch/$name.result"
  printf '%-26s %10s executions %4d crashes\n' "$name" "$execs" "$crashes"
  if [ "$crashes" -gt 0 ]; then
    status=1
    grep -E 'ERROR|SUMMARY|propriété|runtime error' "$scratch/$name.log" | head -20 | sed 's/^/    /'
  fi
  total=$((total + crashes))
done
echo "fuzz: ${#targets[@]} targets, $total crashes"
exit $status
