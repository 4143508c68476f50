# The build trees of scripts/test.sh (CI) and bench/reliability.sh, their flags
# in one place. Sourced; needs $top. Usage: configure_tree KIND DIR, KIND one of
# normal (the program, tests and benchmarks, optimised), asan (the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets built
# to replay their corpora) and fuzz (the fuzz targets, instrumented for
# libFuzzer's coverage). Every tree is built by clang, as the program is by
# scripts/run.sh: with precompiled headers it compiles this tree in half of
# gcc's time.
# Line tables only (-g1): full debug information makes compiling and linking
# half as slow again, and a backtrace needs no more.
configure_tree() {
  local kind="$1" dir="$2" flags=(-DCMAKE_CXX_COMPILER=clang++-14)
  case "$kind" in
    normal) flags+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG") ;;
    asan) flags+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DVELMORA_SANITIZE=ON) ;;
    fuzz) flags+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF
                  -DVELMORA_BENCH=OFF) ;;
    *) echo "configure_tree: unknown tree $kind" >&2; return 1 ;;
  esac
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
}
