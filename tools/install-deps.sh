#!/usr/bin/env bash
# Installs the Debian packages Quobblet needs to build, test and play. Runs apt only for what is missing.
set -euo pipefail
case "${1:-}" in -h|--help) sed -n '2,2s/^# \{0,1\}//p' "$0"; echo "usage: tools/install-deps.sh"; exit 0 ;; esac
packages=(
  g++ cmake ninja-build pkg-config python3
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libtomlplusplus-dev libglm-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libgles-dev
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev ca-certificates
  python3-aiosmtpd openssl default-jdk-headless
  clang-16 libclang-rt-16-dev llvm
  xvfb xauth libgl1-mesa-dri libxtst6 libx11-6
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
