#!/bin/sh
# Regenerates docs/contact-sheet.png: a frame from the middle of every scene,
# recorded headless in mode 4 (24-bit truecolour, linear).
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd build && ./vorn --headless --mode 4 --contact-sheet ../docs/contact-sheet.png >/dev/null
