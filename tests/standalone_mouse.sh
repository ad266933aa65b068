#!/usr/bin/env bash
# Plays the standalone program's panel with real X pointer events on a
# virtual display and checks the screen: a slider dragged to the top and to
# the bottom shows its cap there, the POLY badge flips, a section button opens
# or closes its section, the LCD line shows each change, a right click opens
# the UI SIZE menu without touching the control under it, a held key lights
# up, PRESETS opens its menu, the lower arrow loads the next preset, and
# choosing 150 % scales the window.
#
# usage: standalone_mouse.sh <standalone program> <resources folder>
# Needs xvfb-run, xdotool and ImageMagick (import, convert, compare).
set -u

program="$1"
resources="$2"

if [ -z "${ZQ418_ON_VIRTUAL_DISPLAY:-}" ]; then
    exec env ZQ418_ON_VIRTUAL_DISPLAY=1 xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi

work=$(mktemp -d)
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"
shots="$work/shots"
mkdir -p "$shots"

app=""
finish() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    # ZQ418_KEEP_SHOTS=<folder> keeps the screenshots for a look.
    [ -n "${ZQ418_KEEP_SHOTS:-}" ] && mkdir -p "$ZQ418_KEEP_SHOTS" && cp "$shots"/*.png "$ZQ418_KEEP_SHOTS/"
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*"
    # Keep the screenshots next to the test's working folder for a look.
    local keep="$PWD/standalone_mouse_shots"
    rm -rf "$keep" && cp -r "$shots" "$keep" && echo "screenshots kept in $keep"
    exit 1
}

# --- image helpers (ImageMagick may not read pipes, so everything is a file)
shot() { import -window root "$shots/$1.png"; }

# crop <image> <x> <y> <w> <h> <out>, in screen pixels
crop() { convert "$1" -crop "$4x$5+$2+$3" +repage "$6"; }

# Number of differing pixels between two same-sized images.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# panelCrop <shot> <x> <y> <w> <h> <out>: a rectangle in panel coordinates
panelCrop() { crop "$shots/$1.png" $((ox + $2)) $((oy + $3)) "$4" "$5" "$6"; }

# sheetCrop <sheet> <x> <y> <w> <h> <out>
sheetCrop() { crop "$resources/$1" "$2" "$3" "$4" "$5" "$6"; }

# --- pointer helpers, in panel coordinates
pointer() {
    xdotool mousemove $((ox + $1)) $((oy + $2))
    sleep 0.05
}
# Somewhere that neither hovers nor touches a control.
park() { pointer 150 20; }
settle() { sleep 0.4; }

click() {
    pointer "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

# drag <x> <fromY> <toY>: press, move in four steps, release
drag() {
    pointer "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    local i
    for i in 1 2 3 4; do
        pointer "$1" $(($2 + ($3 - $2) * i / 4))
    done
    xdotool mouseup 1
}

# --- start the program and find the panel
"$program" >"$work/program.log" 2>&1 &
app=$!

window=""
for _ in $(seq 1 60); do
    window=$(xdotool search --onlyvisible --name "ZQ-418 Squelchtron" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { cat "$work/program.log"; fail "the program ended before showing its window"; }
    sleep 0.5
done
[ -n "$window" ] || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT

# The panel sits below the window's title bar. A fresh start plays the
# default preset in the TB-303 skin, whose logo corner is plain background:
# find the offset where the screen shows exactly that (retrying while the
# window is still being painted).
sheetCrop base303.png 0 0 180 90 "$work/logo.png"
ox=""
for _ in $(seq 1 20); do
    sleep 0.5
    shot start
    for dy in 0 1 2 3 4 5 6; do
        for dx in 0 1 2 3; do
            cx=$((X + dx))
            cy=$((Y + HEIGHT - 540 - dy))
            crop "$shots/start.png" "$cx" "$cy" 180 90 "$work/probe.png"
            if [ "$(differing "$work/probe.png" "$work/logo.png")" = "0" ]; then
                ox=$cx
                oy=$cy
                break 3
            fi
        done
    done
done
[ -n "$ox" ] || fail "could not find the TB-303 panel in the window at $X,$Y ${WIDTH}x$HEIGHT"
echo "panel at $ox,$oy"

# The LCD line left of the POLY badge, idle, to tell a status text from the
# preset name.
panelCrop start 199 39 380 38 "$work/lcd-idle.png"
expectStatusShown() {
    panelCrop "$1" 199 39 380 38 "$work/lcd.png"
    [ "$(differing "$work/lcd.png" "$work/lcd-idle.png")" != "0" ] || fail "$1: the LCD line shows no status"
}

# --- 1. FREQ slider (x 434): to the top, then to the bottom
# Its cap picture in the TB-303 sheet, and where it must land.
sheetCrop active303.png 434 218 10 19 "$work/cap.png"
expectCapAt() {
    panelCrop "$1" 434 "$2" 10 19 "$work/here.png"
    [ "$(differing "$work/here.png" "$work/cap.png")" = "0" ] || fail "$1: the FREQ cap is not at y $2"
}

drag 439 250 165
sleep 0.2
shot slider-top
park
settle
shot slider-top-parked
expectStatusShown slider-top
expectCapAt slider-top-parked 160

drag 439 170 258
park
settle
shot slider-bottom
expectCapAt slider-bottom 240
panelCrop slider-bottom 434 160 10 19 "$work/old.png"
[ "$(differing "$work/old.png" "$work/cap.png")" != "0" ] || fail "the FREQ cap stayed at the top"

# --- 2. POLY badge: its frame flips between on (row 0) and off (row 1)
# The badge picture has alpha: compose each frame over the LCD behind it.
panelBadge() { panelCrop "$1" 588 48 33 15 "$2"; }
sheetCrop pbv2.png 33 0 33 15 "$work/poly-on-sprite.png"
sheetCrop pbv2.png 33 15 33 15 "$work/poly-off-sprite.png"
badgeState() {
    panelBadge "$1" "$work/badge.png"
    local on off
    on=$(compare -metric AE -fuzz 3% "$work/badge.png" "$work/poly-on.png" null: 2>&1 | cut -d' ' -f1)
    off=$(compare -metric AE -fuzz 3% "$work/badge.png" "$work/poly-off.png" null: 2>&1 | cut -d' ' -f1)
    if [ "$on" = "0" ] && [ "$off" != "0" ]; then
        echo on
    elif [ "$off" = "0" ] && [ "$on" != "0" ]; then
        echo off
    else
        echo "unknown (on $on, off $off)"
    fi
}
# The LCD behind the badge: the skin's background, as no other picture covers it.
sheetCrop base303.png 588 48 33 15 "$work/under.png"
convert "$work/under.png" "$work/poly-on-sprite.png" -composite "$work/poly-on.png"
convert "$work/under.png" "$work/poly-off-sprite.png" -composite "$work/poly-off.png"

before=$(badgeState slider-bottom)
case "$before" in on) after=off ;; off) after=on ;; *) fail "POLY badge before the click: $before" ;; esac
click 600 55
sleep 0.2
shot poly
expectStatusShown poly
park
settle
shot poly-parked
[ "$(badgeState poly-parked)" = "$after" ] || fail "POLY badge after the click: $(badgeState poly-parked), expected $after"

# --- 3. LFO section button: the section opens or closes
# Closed, the LFO area is plain background: no caps, no light, no header.
sheetCrop base303.png 8 100 89 170 "$work/lfo-closed.png"
lfoClosed() {
    panelCrop "$1" 8 100 89 170 "$work/lfo.png"
    [ "$(differing "$work/lfo.png" "$work/lfo-closed.png")" = "0" ]
}
if lfoClosed poly-parked; then wasClosed=1; else wasClosed=0; fi
click 85 115
sleep 0.2
shot section
expectStatusShown section
park
settle
shot section-parked
if lfoClosed section-parked; then nowClosed=1; else nowClosed=0; fi
[ "$nowClosed" != "$wasClosed" ] || fail "the LFO section did not switch (closed before: $wasClosed, after: $nowClosed)"

# --- 4. The right button opens the UI SIZE menu and moves nothing
menuShown() { xdotool search --onlyvisible --name '^menu$' >/dev/null 2>&1; }
rightClick() {
    pointer "$1" "$2"
    sleep 0.1
    xdotool click 3
    for _ in $(seq 1 20); do
        menuShown && return 0
        sleep 0.1
    done
    fail "no menu opened on a right click at $1,$2"
}

sleep 1 # let the section's status run out
# On the FREQ slider's top: a left press there would move its cap up.
rightClick 439 165
xdotool key Escape
sleep 0.3
menuShown && fail "the menu stayed open after Escape"
park
settle
shot right-click
expectCapAt right-click 240
panelCrop right-click 199 39 380 38 "$work/lcd.png"
[ "$(differing "$work/lcd.png" "$work/lcd-idle.png")" = "0" ] || fail "a right click showed a status"

# --- 5. A held on-screen key lights up, and goes dark on release
# White key 3 in the TB-303 layout: its light and the dot above it.
keyLit() {
    panelCrop "$1" 165 495 15 23 "$work/key.png"
    sheetCrop active303.png 165 495 15 23 "$work/key-lit.png"
    panelCrop "$1" 169 484 7 7 "$work/dot.png"
    sheetCrop active303.png 169 484 7 7 "$work/dot-lit.png"
    [ "$(differing "$work/key.png" "$work/key-lit.png")" = "0" ] && [ "$(differing "$work/dot.png" "$work/dot-lit.png")" = "0" ]
}
keyLit right-click && fail "key 3 is lit before it was pressed"
pointer 180 510
xdotool mousedown 1
settle
shot key-held
xdotool mouseup 1
park
settle
shot key-released
keyLit key-held || fail "key 3 is not lit while held"
keyLit key-released && fail "key 3 stayed lit after the release"

# --- 6. PRESETS opens the presets menu; the lower arrow loads the next preset
click 719 56
for _ in $(seq 1 20); do
    menuShown && break
    sleep 0.1
done
menuShown || fail "PRESETS opened no menu"
xdotool key Escape
sleep 0.3
menuShown && fail "the presets menu stayed open after Escape"

click 658 66
park
sleep 1.5 # past the status: the LCD shows the new preset's name
shot next-preset
panelCrop next-preset 199 39 380 38 "$work/lcd.png"
[ "$(differing "$work/lcd.png" "$work/lcd-idle.png")" != "0" ] || fail "the lower arrow did not change the preset name"

# Choosing 150 % (the third size, by keyboard) scales the panel and the window.
rightClick 150 20
xdotool key Down Down Down Return
before="$WIDTH x $HEIGHT"
grown=""
for _ in $(seq 1 20); do
    sleep 0.2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if [ "$((WIDTH - 400)) x $((HEIGHT - 270))" = "$before" ]; then
        grown=1
        break
    fi
done
[ -n "$grown" ] || fail "the window is ${WIDTH}x$HEIGHT after choosing 150 %, was $before"
shot scaled

# --- the program is still running
kill -0 "$app" 2>/dev/null || fail "the program ended during the test"
echo "slider, POLY badge, LFO section, keyboard, preset buttons and UI SIZE menu all followed the pointer"
exit 0
