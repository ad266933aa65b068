#!/usr/bin/env bash
# Starts the standalone program on a virtual display with no audio device,
# checks it is still running after a few seconds, then asks it to quit and
# checks that it shuts down cleanly.
set -u
program="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" TMPDIR="$home"

# A session of its own, so the program and its display end together. The
# program notes its process id first, so it alone can be asked to quit.
setsid xvfb-run -a -s "-screen 0 1280x1024x24" \
    /bin/sh -c 'echo $$ >"$1"; exec "$2"' sh "$home/pid" "$program" >"$home/out.log" 2>&1 &
runner=$!
sleep 6
if ! kill -0 "$runner" 2>/dev/null; then
    echo "the standalone program ended early:"
    cat "$home/out.log"
    exit 1
fi

# JUCE quits a standalone program on SIGINT, as on a Ctrl-C, through its
# ordinary shutdown: the window closes, everything is released, and the exit
# status is the program's own (in the sanitized build, non-zero when a leak
# or a fault was found on the way out). xvfb-run passes that status on.
kill -INT "$(cat "$home/pid")"
for _ in $(seq 60); do
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$runner" 2>/dev/null; then
    kill -KILL -- "-$runner" 2>/dev/null
    echo "the standalone program did not quit within 30 s of being asked:"
    cat "$home/out.log"
    exit 1
fi
wait "$runner"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the standalone program quit with status $status:"
    cat "$home/out.log"
    exit 1
fi
echo "the standalone program ran for 6 s and quit cleanly when asked"
exit 0
