#!/bin/sh
# cmake --install into a scratch prefix: the files in their places (the program, the data in the
# games layout, the desktop entry, the icons 16 to 256 pixels, the manual page, the metainfo), the
# desktop entry and the metainfo valid, and the installed copy, moved elsewhere afterwards, started
# from its desktop entry in an empty folder (installed_play.sh). A program without an installation
# names the folders it searched.
#   install_test.sh BUILD-FOLDER          (under an X server: tests/support/with-xvfb.sh)
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "cmake --install failed"
cd "$scratch/prefix" || exit 1
echo "installed:"
find . \( -type f -o -type l \) | sort | grep -v '^./share/games/quorvane/' | sed 's/^/  /'
echo "  ./share/games/quorvane/: $(find share/games/quorvane -type f | wc -l) files"

for file in bin/quorvane share/applications/quorvane.desktop share/man/man6/quorvane.6.gz \
            share/metainfo/io.github.quorvane.quorvane.metainfo.xml \
            share/games/quorvane/font.tga share/games/quorvane/hiscore.txt share/games/quorvane/back/back1.bmp \
            share/games/quorvane/sound/kelvarn_l1.mp3; do
    [ -s "$file" ] || fail "$file is missing"
done
[ -x bin/quorvane ] || fail "bin/quorvane is not executable"
[ -e share/games/quorvane/.generated ] && fail "the build's stamp file was installed"
for size in 16 22 24 32 48 64 128 256; do
    icon=share/icons/hicolor/${size}x${size}/apps/quorvane.png
    [ "$(identify -format '%wx%h %[channels]' "$icon" 2>/dev/null)" = "${size}x${size} srgba" ] ||
        fail "$icon is not a ${size} x ${size} picture with alpha: $(identify "$icon" 2>&1)"
done
# The manual page: sections and words, and groff finds nothing to warn about.
man_source=$(gzip -dc share/man/man6/quorvane.6.gz)
for word in '.SH OPTIONS' '.SH CONTROLS' '.SH FILES' '.B \-window' '.BI \-bpp' '\-help' '.B \-version' \
            F10 F11 Escape .local/share/quorvane /usr/share/games/quorvane; do
    case "$man_source" in *"$word"*) ;; *) fail "the manual page does not mention '$word'" ;; esac
done
man_warnings=$(printf '%s\n' "$man_source" | groff -man -ww -z 2>&1)
[ -z "$man_warnings" ] || fail "groff warns about the manual page: $man_warnings"

echo "desktop-file-validate:"
desktop-file-validate share/applications/quorvane.desktop || fail "the desktop entry is not valid"
echo "appstreamcli validate:"
appstreamcli validate --no-net --strict share/metainfo/io.github.quorvane.quorvane.metainfo.xml ||
    fail "the metainfo is not valid"

# A relocated installation finds its data beside the program.
cd / && mv "$scratch/prefix" "$scratch/moved" || exit 1
PATH="$scratch/moved/bin:$PATH" sh "$here/installed_play.sh" "$scratch/moved/share/applications/quorvane.desktop" \
    "$scratch/moved/share/games/quorvane" || exit 1

# The program alone, without its data anywhere: the fatal message names the folders searched.
mkdir -p "$scratch/bare/bin" "$scratch/empty" && cp "$scratch/moved/bin/quorvane" "$scratch/bare/bin/"
message=$(cd "$scratch/empty" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" "$scratch/bare/bin/quorvane" 2>&1)
code=$?
[ $code -eq 1 ] || fail "without data the exit code is $code, not 1"
case "$message" in
    *"FATAL ERROR"*"cannot be found"*"$scratch/bare/bin/../share/games/quorvane"*"will now end."*) ;;
    *) fail "without data the message is: $message" ;;
esac
echo "without an installation: exit code 1 and"
echo "$message" | sed 's/^/  /'
echo "install test passed"
