#!/usr/bin/env bash
# Starts the standalone program on a virtual display, finds its window, takes
# a screenshot of the screen and checks that the window shows the panel (not
# an empty window, nor a dialog in front of it). The screenshots stay in the
# given folder to be looked at.
#
#   standalone_window.sh <standalone program> <zq418_panel_screen_check> <screenshot folder> [UI size %]
#
# With a UI size other than 100 the program starts from a saved state that
# holds it, as after a session at that size.
set -u
program="$1" checker="$2" shots="$3" percent="${4:-100}"
screen_width=1920 screen_height=1200

if [ "${ZQ418_ON_VIRTUAL_DISPLAY:-}" != 1 ]; then
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$home/program" "$home/checker" "$shots"
    rm -f "$shots"/*.png
    export ZQ418_ON_VIRTUAL_DISPLAY=1 ZQ418_TEST_HOME="$home"
    # A session of its own, so the display and everything on it end together.
    setsid xvfb-run -a -s "-screen 0 ${screen_width}x${screen_height}x24" "$0" "$@" &
    runner=$!
    wait "$runner"
    status=$?
    kill -KILL -- "-$runner" 2>/dev/null
    exit "$status"
fi

# On the virtual display from here on.
if [ "$percent" != 100 ]; then
    HOME="$ZQ418_TEST_HOME/checker" TMPDIR="$ZQ418_TEST_HOME/checker" DISPLAY= \
        "$checker" --settings "$ZQ418_TEST_HOME/program/.config/ZQ-418 Squelchtron.settings" "$percent" || exit 1
fi
HOME="$ZQ418_TEST_HOME/program" TMPDIR="$ZQ418_TEST_HOME/program" "$program" >"$ZQ418_TEST_HOME/program.log" 2>&1 &
app=$!
trap 'kill -TERM "$app" 2>/dev/null' EXIT

window=
for _ in $(seq 1 60); do
    window=$(xdotool search --onlyvisible --name '^ZQ-418 Squelchtron$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.25
done
if [ -z "$window" ]; then
    echo "the standalone program showed no window named \"ZQ-418 Squelchtron\":"
    cat "$ZQ418_TEST_HOME/program.log"
    exit 1
fi
# A few timer ticks for the panel to be painted.
sleep 2

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
read -r x y w h < <(geometry "$window")
echo "window $window: $w x $h at ($x, $y)"

# Nothing else may be on screen: no settings dialog, no message box.
others=0
for other in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$other" = "$window" ] && continue
    read -r ox oy ow oh < <(geometry "$other")
    # The root's own full-screen child is not a window of the program.
    [ "$ox $oy $ow $oh" = "0 0 $screen_width $screen_height" ] && continue
    echo "another window is on screen: \"$(xdotool getwindowname "$other")\" $ow x $oh at ($ox, $oy)"
    others=$((others + 1))
done

import -window root "$shots/screen.png"
kill -TERM "$app" 2>/dev/null

HOME="$ZQ418_TEST_HOME/checker" TMPDIR="$ZQ418_TEST_HOME/checker" DISPLAY= \
    "$checker" "$shots/screen.png" "$x" "$y" "$w" "$h" "$percent" "$shots"
checked=$?
echo "screenshots in $shots"
[ "$others" -eq 0 ] && [ "$checked" -eq 0 ]
