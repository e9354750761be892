#!/usr/bin/env bash
# Makes the game's sound clips (assets/audio/*.wav and clips.json) from tools/make_sounds.py.
# Only missing clips are made; --force makes them all again (the result is the same every time).
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 tools/make_sounds.py "$@" assets/audio
