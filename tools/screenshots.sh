#!/bin/sh
# Takes the README's menu screenshots with the game itself, under Xvfb: the home page, the level
# page after levels 1 to 3 (played headless by their journey script), the shop and the pause panel.
# Usage: tools/screenshots.sh [BUILD_DIR]   (default build/); writes docs/screenshot-*.png.
set -e
case "${1:-}" in -h|--help) sed -n '2,4s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A store with levels 1 to 3 played, by the journey's script with what its run line states.
journey="$here/assets/replays/journey/boot_to_level4.txt"
# shellcheck disable=SC2046  # the run line is a list of options
"$build/quobblet-sim" $(sed -n 's/^# run://p' "$journey") --input "$journey" \
    --prefs "$tmp/progress.sqlite" >/dev/null
for name in home level_page shop; do cp "$tmp/progress.sqlite" "$tmp/$name.sqlite"; done
shot_with() {
    name=$1; shift
    xvfb-run -a -s "-screen 0 1280x720x24" "$build/quobblet" --prefs "$tmp/$name.sqlite" "$@" \
        --screenshot "$here/docs/screenshot-$name.png" >/dev/null 2>&1
}
shot_with home --scene home --frames 40
shot_with level_page --scene home --replay "$here/tools/screenshots/level_page.txt" --frames 560
shot_with shop --scene home --replay "$here/tools/screenshots/shop.txt" --frames 40
shot_with pause --mode 1 --level 4 --replay "$here/tools/screenshots/pause.txt" --frames 320
echo "docs/screenshot-home.png, -level_page.png, -shop.png, -pause.png"
