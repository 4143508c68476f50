# The three build trees of scripts/test.sh (CI) and bench/reliability.sh, their
# flags in one place. Sourced; needs $top. Usage: configure_tree KIND DIR, KIND
# one of normal (the program, tests and benchmarks), asan (the tests under
# AddressSanitizer and UndefinedBehaviorSanitizer) and fuzz (the fuzz targets,
# clang's libFuzzer).
# Line tables only (-g1): full debug information makes compiling and linking
# half as slow again, and a backtrace needs no more.
configure_tree() {
  local kind="$1" dir="$2" flags=()
  case "$kind" in
    normal) flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG") ;;
    asan) flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF) ;;
    fuzz) flags=(-DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
                 -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF) ;;
    *) echo "configure_tree: unknown tree $kind" >&2; return 1 ;;
  esac
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
}
