#!/bin/sh
# cpack -G DEB from the build folder: the package's fields, the libraries it depends on (found by
# dpkg-shlibdeps) and the paths it installs. The fresh-system install is packaging/fresh-debian-test.sh.
#   deb_test.sh BUILD-FOLDER
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$scratch"/quorvane_*.deb) || fail "no package was made"
dpkg-deb -f "$deb" Package Version Section Architecture Depends
[ "$(dpkg-deb -f "$deb" Package)" = quorvane ] || fail "the package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libgl1 libglu1-mesa libsdl2-2.0-0 libsdl2-mixer-2.0-0; do
    case ", $depends," in *", $library "*|*", $library,"*) ;; *) fail "the package does not depend on $library" ;; esac
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/paths"
bindir=$(sed -n 's/^QUORVANE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
for path in "./usr/$bindir/quorvane" ./usr/share/applications/quorvane.desktop ./usr/share/man/man6/quorvane.6.gz \
            ./usr/share/metainfo/io.github.quorvane.quorvane.metainfo.xml ./usr/share/games/quorvane/font.tga \
            ./usr/share/icons/hicolor/16x16/apps/quorvane.png ./usr/share/icons/hicolor/256x256/apps/quorvane.png \
            ./usr/share/doc/quorvane/copyright ./usr/share/doc/quorvane/changelog.gz; do
    grep -qx "$path" "$scratch/paths" || fail "the package does not hold $path"
done
grep -v -e '^\./usr/' -e '^\./$' "$scratch/paths" && fail "the package installs outside /usr"
# Debian's own checks, errors and warnings alike, but two that belong to the build folder: the default
# maintainer's address has no mail host (the packager sets QUORVANE_MAINTAINER), and a build that puts
# the program in bin/ makes no game in Debian's sense (tools/dev.sh package puts it in /usr/games).
suppress=""
grep -q '^QUORVANE_MAINTAINER:STRING=Quorvane developers <quorvane@localhost>$' "$build/CMakeCache.txt" &&
    suppress="$suppress --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog"
[ "$bindir" = games ] || suppress="$suppress --suppress-tags package-section-games-but-contains-no-game"
# shellcheck disable=SC2086
lintian --fail-on error,warning $suppress "$deb" 2>"$scratch/lintian.err" || {
    cat "$scratch/lintian.err" >&2; fail "lintian found faults in the package"; }
echo "package test passed: $(wc -l <"$scratch/paths") entries"
