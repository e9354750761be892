#!/usr/bin/env bash
# Every test, as CI runs it. First the whole suite in the normal build (GCC, with the desktop game and
# its window tests under Xvfb). Then the same suite built with Clang, the phone build's compiler, under
# AddressSanitizer and UndefinedBehaviorSanitizer; that build also runs each fuzz target for a bounded
# time (docs/building.md).
set -euo pipefail
case "${1:-}" in -h|--help) sed -n '2,5s/^# \{0,1\}//p' "$0"; echo "usage: tools/run-tests.sh"; exit 0 ;; esac
cd "$(dirname "$0")/.."
# Tests run in parallel, as many at a time as there are cores; the longest start first (their COST
# in CMake), and a test that could not share a moment with another would say so (RESOURCE_LOCK).
jobs=$(nproc)
cmake -S . -B build -G Ninja -DQB_WERROR=ON && cmake --build build &&
  ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-check -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DQB_FUZZ=ON \
  -DQB_WERROR=ON -DQB_BUILD_DESKTOP=OFF -DQB_BUILD_BENCH=OFF
cmake --build build-check
# Name the symbolizer for the sanitizers: left to find one, they warn in the JVM test (seen), and that
# test counts any warning as a failure.
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp ctest --test-dir build-check --output-on-failure \
  -j "$jobs"
