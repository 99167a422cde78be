#!/bin/sh
# -help, --help and -version answer on standard output with exit code 0, before the program looks
# for its data or a display: run in an empty folder with no display.
#   help_test.sh PROGRAM VERSION
set -u
program=$1
version=$2
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
cd "$empty" || exit 1
unset DISPLAY WAYLAND_DISPLAY
status=0

for word in -help --help -HELP "-width 800 --help"; do
    # shellcheck disable=SC2086
    text=$("$program" $word 2>&1) || { echo "FAILED: '$word' exited $?"; status=1; continue; }
    for expected in "Usage: quorvane" "-width N, -height N" "-bpp N" "-window" "-version" \
                    "Pause or F10" "F11 (held)" "Escape" "left button" "~/.local/share/quorvane"; do
        case "$text" in
            *"$expected"*) ;;
            *) echo "FAILED: '$word' does not mention '$expected'"; status=1 ;;
        esac
    done
done

text=$("$program" -version 2>&1) || { echo "FAILED: -version exited $?"; status=1; }
[ "$text" = "quorvane $version" ] || { echo "FAILED: -version printed '$text'"; status=1; }

# Neither answer makes a file.
[ -z "$(ls -A "$empty")" ] || { echo "FAILED: files were made: $(ls -A "$empty")"; status=1; }
[ $status -eq 0 ] && echo "help and version answered"
exit $status
