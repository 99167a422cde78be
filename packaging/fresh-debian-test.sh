#!/bin/sh
# The Debian package on a fresh Debian 12: built from a clean clone with tools/dev.sh package, the
# build packages removed again, then the .deb installed with apt (only its Depends, no Recommends),
# the installed game started by a new user from the desktop entry's Exec line in an empty folder up
# to the attract screen (tests/packaging/installed_play.sh under Xvfb), and the package removed.
# Run as root in a clean Debian 12 minbase system on a clone of this repository, for example with
#   sudo ../shared/tools/fresh-debian . 'sh packaging/fresh-debian-test.sh'
set -eu
export DEBIAN_FRONTEND=noninteractive
log() { echo "[$(date +%H:%M:%S)] $*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
packages() { dpkg-query -W -f='${Package}\n' | sort; }

# The system's root folder as a real system has it: a scratch chroot may be private to root, which
# keeps apt's own user and the new player out.
chmod 755 /

apt-get update -q >/dev/null
packages >/tmp/packages-before
log "base system: $(wc -l </tmp/packages-before) packages"

log "building the package (tools/dev.sh package)"
sh tools/dev.sh package >/tmp/package.log 2>&1 || { tail -n 30 /tmp/package.log; fail "tools/dev.sh package failed"; }
deb=$(ls build-deb/quorvane_*.deb)
cp "$deb" /tmp/
deb=/tmp/$(basename "$deb")
dpkg-deb -f "$deb" Package Version Depends Section Installed-Size

log "removing the build packages again"
packages >/tmp/packages-built
# shellcheck disable=SC2046
apt-get purge -y -q --autoremove $(comm -13 /tmp/packages-before /tmp/packages-built) >/dev/null
packages >/tmp/packages-clean
[ -z "$(comm -3 /tmp/packages-before /tmp/packages-clean)" ] ||
    fail "the build packages did not all go: $(comm -3 /tmp/packages-before /tmp/packages-clean | tr -d '\t' | tr '\n' ' ')"

log "installing $deb with apt"
apt-get install -y -q --no-install-recommends "$deb" >/tmp/install.log 2>&1 || { cat /tmp/install.log; fail "apt-get install failed"; }
packages >/tmp/packages-installed
log "installed quorvane and $(($(wc -l </tmp/packages-installed) - $(wc -l </tmp/packages-before) - 1)) packages it depends on"
dpkg -L quorvane | sort >/tmp/quorvane-files
grep -v '/usr/share/games/quorvane/' /tmp/quorvane-files | while read -r path; do [ -d "$path" ] || echo "  $path"; done
echo "  /usr/share/games/quorvane/: $(grep -c '/usr/share/games/quorvane/.*\.' /tmp/quorvane-files) files"
missing=$(ldd /usr/games/quorvane | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries missing after the install: $missing"
ls /usr/lib/*/dri/swrast_dri.so >/dev/null 2>&1 || fail "no Mesa driver came with the package's dependencies"

log "installing the test tools (Xvfb, xdotool, the validators)"
apt-get install -y -q --no-install-recommends xvfb xdotool desktop-file-utils appstream >/dev/null
desktop-file-validate /usr/share/applications/quorvane.desktop || fail "the desktop entry is not valid"
appstreamcli validate --no-net --strict /usr/share/metainfo/io.github.quorvane.quorvane.metainfo.xml ||
    fail "the metainfo is not valid"

log "playing the installed game as a new user, from the desktop entry"
id player >/dev/null 2>&1 || useradd -m player
# A login shell, as a desktop session has: its PATH holds /usr/games.
su -l player -c "cd /src && sh tests/support/with-xvfb.sh sh tests/packaging/installed_play.sh \
    /usr/share/applications/quorvane.desktop /usr/share/games/quorvane" || fail "the installed game did not play"

log "removing the package"
apt-get purge -y -q quorvane >/dev/null
dpkg-query -W quorvane >/dev/null 2>&1 && [ "$(dpkg-query -W -f='${Status}' quorvane)" != "not-installed" ] &&
    fail "quorvane is still known to dpkg: $(dpkg-query -W -f='${Status}' quorvane)"
left=$(while read -r path; do if [ -e "$path" ] && [ ! -d "$path" ]; then echo "$path"; fi; done </tmp/quorvane-files)
[ -z "$left" ] || fail "files left behind: $left"
[ -e /usr/share/games/quorvane ] && fail "/usr/share/games/quorvane is left behind"
apt-get purge -y -q --autoremove xvfb xdotool desktop-file-utils appstream >/dev/null
packages >/tmp/packages-after
[ -z "$(comm -3 /tmp/packages-before /tmp/packages-after)" ] ||
    fail "packages left after removing everything: $(comm -3 /tmp/packages-before /tmp/packages-after | tr -d '\t' | tr '\n' ' ')"
log "removed cleanly: no file of the package left, and the system has its first $(wc -l </tmp/packages-after) packages again"
echo "fresh-debian package test passed"
