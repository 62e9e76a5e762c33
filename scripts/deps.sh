#!/bin/sh
# Installs the Debian packages that are missing, with sudo when not run as
# root: with --play only what building and playing the show needs, otherwise
# also what the tests and benchmarks need; and any packages named as arguments.
set -e
PLAY="build-essential cmake pkg-config libsdl2-dev zlib1g-dev libfreetype-dev fonts-dejavu-core fonts-urw-base35 console-data"
TEST="libgtest-dev libbenchmark-dev libopenmpt-dev openmpt123 xmp sox ffmpeg xvfb xauth x11-utils xdotool imagemagick ansilove python3"
if [ "${1:-}" = "--play" ]; then
    shift
    PACKAGES="$PLAY $*"
else
    PACKAGES="$PLAY $TEST $*"
fi
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
