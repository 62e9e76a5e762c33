#!/bin/sh
# Installs the Debian packages the build, the show and its tests need, when
# any is missing, and those named as arguments. Uses sudo when not run as root.
set -e
PACKAGES="build-essential cmake pkg-config libsdl2-dev zlib1g-dev libfreetype-dev fonts-dejavu-core fonts-urw-base35 console-data
libgtest-dev libbenchmark-dev libopenmpt-dev openmpt123 xmp sox ffmpeg xvfb xauth x11-utils xdotool imagemagick ansilove
$*"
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
