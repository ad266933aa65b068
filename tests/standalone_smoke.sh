#!/usr/bin/env bash
# Starts the standalone program on a virtual display with no audio device,
# checks it is still running after a few seconds, then ends it.
set -u
program="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" TMPDIR="$home"

# A session of its own, so the program and its display end together.
setsid xvfb-run -a -s "-screen 0 1280x1024x24" "$program" >"$home/out.log" 2>&1 &
runner=$!
sleep 6
if ! kill -0 "$runner" 2>/dev/null; then
    echo "the standalone program ended early:"
    cat "$home/out.log"
    exit 1
fi
kill -TERM -- "-$runner" 2>/dev/null
for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.5
done
kill -KILL -- "-$runner" 2>/dev/null
echo "the standalone program was still running after 6 s"
exit 0
