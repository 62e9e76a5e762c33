#!/bin/sh
# Installs the build into a scratch prefix and checks what lands there (the
# manual pages read by man without warnings, the menu entry, the icon); then
# makes the Debian package, unpacks it into a scratch root with dpkg -x, and
# runs the program from there, in a folder without a data file.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -e
SRC=$1
BUILD=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$BUILD" --prefix "$T/prefix" >/dev/null
for f in bin/vorn bin/vorn-s3m share/vorn/VORN.EXE share/man/man6/vorn.6 share/man/man1/vorn-s3m.1 \
         share/applications/vorn.desktop share/icons/hicolor/48x48/apps/vorn.png \
         share/icons/hicolor/256x256/apps/vorn.png; do
    [ -f "$T/prefix/$f" ] || fail "cmake --install left out $f"
done
cmp -s "$BUILD/VORN.EXE" "$T/prefix/share/vorn/VORN.EXE" || fail "the installed data file differs"
file "$T/prefix/share/icons/hicolor/256x256/apps/vorn.png" | grep -q "256 x 256, 8-bit/color RGBA" ||
    fail "the icon is not a 256 x 256 RGBA PNG"
grep -q '^Exec=vorn$' "$T/prefix/share/applications/vorn.desktop" || fail "the menu entry does not start vorn"
grep -q '^Icon=vorn$' "$T/prefix/share/applications/vorn.desktop" || fail "the menu entry names no icon"

# The manual pages: no warnings from man, and every option of --help in them.
for page in "$SRC/docs/man/vorn.6" "$SRC/docs/man/vorn-s3m.1"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page: $warnings"
done
for program in vorn:vorn.6 vorn-s3m:vorn-s3m.1; do
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$SRC/docs/man/${program#*:}" 2>/dev/null)
    for option in $("$BUILD/${program%:*}" --help | grep -o -- '--[a-z-]*' | sort -u); do
        echo "$text" | grep -q -- "$option" || fail "${program#*:} does not describe $option"
    done
done

# The installed program finds its data file from any folder.
mkdir "$T/elsewhere"
cd "$T/elsewhere"
"$T/prefix/bin/vorn" --headless --mode 4 --frames 100 >out.txt 2>err.txt || fail "installed vorn: $(cat err.txt)"
grep -q "LOADING GRAPHICS" out.txt || fail "installed vorn did not start the show"
# Without one it says so (the check above is not passing by accident).
mkdir "$T/bare"
cp "$T/prefix/bin/vorn" "$T/bare/"
if "$T/bare/vorn" --headless --mode 4 --frames 100 >out.txt 2>&1; then fail "vorn ran without a data file"; fi

# The Debian package, unpacked into a scratch root.
"$SRC/scripts/package.sh" "$BUILD" "$T/package" >/dev/null
deb=$(ls "$T"/package/*.deb)
dpkg-deb --field "$deb" Package | grep -qx vorn || fail "the package is not named vorn"
dpkg-deb --field "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
dpkg -x "$deb" "$T/root"
[ -f "$T/root/usr/share/vorn/VORN.EXE" ] || fail "the package holds no data file"
"$T/root/usr/bin/vorn" --headless --mode 4 --frames 100 >out.txt 2>err.txt || fail "packaged vorn: $(cat err.txt)"
grep -q "LOADING GRAPHICS" out.txt || fail "packaged vorn did not start the show"
echo "installed and packaged vorn found their data file"
