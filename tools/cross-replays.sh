#!/usr/bin/env bash
# Plays every replay on other CPUs and compares the reports with this machine's, byte for byte.
# For each Debian multiarch triple given (default: arm-linux-gnueabihf aarch64-linux-gnu) it
# cross-builds the headless runner with Debian's cross compiler, Box2D built from Debian's source
# package with the game's floating-point flags, runs every replay under qemu-user and diffs the
# reports against those of build/quobblet-sim (build it first). Exit 0 when every report is equal.
#
#   tools/cross-replays.sh                      # both ARM CPUs
#   tools/cross-replays.sh arm-linux-gnueabihf  # 32-bit ARM only
#
# Needs deb-src entries for `apt-get source box2d` (or BOX2D_SOURCE=/path/to/box2d-2.4.x). The
# packages it lacks are installed first (as root or with sudo). Work goes to build-cross/.
set -euo pipefail
case "${1:-}" in -h|--help) sed -n '2,12s/^# \{0,1\}//p' "$0"; echo "usage: tools/cross-replays.sh [TRIPLE...]"; exit 0 ;; esac
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build-cross
triples=("$@")
[ ${#triples[@]} -gt 0 ] || triples=(arm-linux-gnueabihf aarch64-linux-gnu)
[ -x build/quobblet-sim ] || { echo "build/quobblet-sim is missing: build this machine's first" >&2; exit 2; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

debian_arch() {
  case $1 in
    arm-linux-gnueabihf) echo armhf ;;
    aarch64-linux-gnu) echo arm64 ;;
    *) echo "unknown triple $1" >&2; exit 2 ;;
  esac
}

install_for() {
  local arch=$1 missing=() p
  dpkg --print-foreign-architectures | grep -qx "$arch" || { $sudo dpkg --add-architecture "$arch"; $sudo apt-get update -qq; }
  for p in "crossbuild-essential-$arch" qemu-user dpkg-dev \
           "libsqlite3-dev:$arch" "libcurl4-openssl-dev:$arch" "libtomlplusplus-dev:$arch"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

for triple in "${triples[@]}"; do debian_arch "$triple" >/dev/null || exit 2; done
for triple in "${triples[@]}"; do install_for "$(debian_arch "$triple")"; done
mkdir -p "$work"
box2d=${BOX2D_SOURCE:-}
if [ -z "$box2d" ]; then
  box2d=$(find "$work/src" -maxdepth 1 -type d -name 'box2d-2.4*' 2>/dev/null | head -1 || true)
  if [ -z "$box2d" ]; then
    mkdir -p "$work/src"
    (cd "$work/src" && apt-get source -qq box2d) || {
      echo "apt-get source box2d failed: add deb-src entries or set BOX2D_SOURCE" >&2; exit 2; }
    box2d=$(find "$work/src" -maxdepth 1 -type d -name 'box2d-2.4*' | head -1)
  fi
fi

rm -rf "$work/reports"
python3 tools/replay_reports.py build/quobblet-sim assets/replays "$work/reports/x86_64"
status=0
for triple in "${triples[@]}"; do
  arch=$(debian_arch "$triple")
  build=$work/$triple
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-cross.cmake" \
    -DQB_CROSS_TRIPLE="$triple" -DQB_BOX2D_SOURCE="$box2d" -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON \
    -DQB_BUILD_DESKTOP=OFF -DQB_BUILD_TESTS=OFF -DQB_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target quobblet-sim -j"${QB_JOBS:-4}"
  qemu=qemu-arm
  [ "$arch" = arm64 ] && qemu=qemu-aarch64
  # The report tool runs a program: this one runs the cross-built runner under emulation.
  printf '#!/bin/sh\nexec %s -L /usr/%s %s "$@"\n' "$qemu" "$triple" "$build/quobblet-sim" >"$build/sim-under-qemu"
  chmod +x "$build/sim-under-qemu"
  python3 tools/replay_reports.py "$build/sim-under-qemu" assets/replays "$work/reports/$triple"
  if diff -r "$work/reports/x86_64" "$work/reports/$triple" >"$work/reports/$triple.diff"; then
    echo "$triple: $(ls "$work/reports/$triple" | wc -l) reports, identical to x86_64"
  else
    echo "$triple: reports differ from x86_64 (see $work/reports/$triple.diff)"
    status=1
  fi
done
exit $status
