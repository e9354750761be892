#!/usr/bin/env bash
# Makes the game's sound clips (assets/audio/*.wav and clips.json) from tools/make_sounds.py.
# Only missing clips are made; --force makes them all again (the result is the same every time).
set -euo pipefail
case "${1:-}" in -h|--help) sed -n '2,3s/^# \{0,1\}//p' "$0"; echo "usage: tools/make_sounds.sh [--force]"; exit 0 ;; esac
cd "$(dirname "$0")/.."
exec python3 tools/make_sounds.py "$@" assets/audio
