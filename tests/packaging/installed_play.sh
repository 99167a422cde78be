#!/bin/sh
# An installed game started as from the menu: the desktop entry's Exec line run in an empty working
# folder, under the X server in DISPLAY. It must reach the attract screen (F11 writes screenshots only
# once the intro is over) with the screenshot in the per-user screenshots/ folder, leave the working
# folder empty, link the per-user data to the installed data, and end with exit code 0 on Escape.
#   installed_play.sh DESKTOP-FILE INSTALLED-DATA-FOLDER [COPY-OF-THE-SCREENSHOT]
# HOME is a scratch folder of its own; XDG_DATA_HOME is left unset, so the default applies. Sound
# goes to SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
set -u
desktop=$1
installed=$(realpath "$2")
copy=${3:-}
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
scratch=$(mktemp -d)
game=""
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -s "$scratch/game.err" ] && { echo "--- messages:" >&2; cat "$scratch/game.err" >&2; }
    exit 1
}

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -n "$exec_line" ] || fail "no Exec line in $desktop"
case "$exec_line" in *%*) fail "the Exec line '$exec_line' takes field codes, which none is meant to" ;; esac
export HOME="$scratch/home"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$scratch/empty"
user_folder="$HOME/.local/share/quorvane"
echo "starting '$exec_line' in an empty folder, as from the desktop entry"
# shellcheck disable=SC2086
(cd "$scratch/empty" && exec $exec_line >"$scratch/game.out" 2>"$scratch/game.err") &
game=$!

for _ in $(seq 1 150); do
    xdotool search --name '^Quorvane\.\.\.\.$' >/dev/null 2>&1 && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.1
done
shot="$user_folder/screenshots/shot0.bmp"
for _ in $(seq 1 60); do
    xdotool keydown F11; sleep 0.2; xdotool keyup F11
    [ -e "$shot" ] && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before the attract screen"
    sleep 0.3
done
[ -e "$shot" ] || fail "F11 wrote no screenshot into $user_folder/screenshots/"
echo "the attract screen is up; F11 wrote $shot"
sleep 0.3
[ "$(stat -c %s "$shot")" = 921654 ] || fail "the screenshot has $(stat -c %s "$shot") bytes, not 640 x 480 x 3 + 54"
[ -n "$copy" ] && cp "$shot" "$copy"
[ "$(readlink "$user_folder/data")" = "$installed" ] ||
    fail "$user_folder/data links to '$(readlink "$user_folder/data")', not $installed"
[ -z "$(ls -A "$scratch/empty")" ] || fail "the working folder is no longer empty: $(ls -A "$scratch/empty")"

xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
for _ in $(seq 1 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Escape did not end the game"
wait "$game"
code=$?
game=""
[ $code -eq 0 ] || fail "exit code $code"
[ -s "$scratch/game.err" ] && fail "the game printed messages"
echo "installed game played from $user_folder and ended with exit code 0"
