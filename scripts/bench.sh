#!/usr/bin/env bash
# Runs every benchmark the build made (BUILD_DIR/bench/*), each on DOC when
# one is given: bench.sh BUILD_DIR [DOC]
set -uo pipefail
build=${1:-build}
doc=${2:-}
if [ -n "$doc" ]; then
    if [ ! -f "$doc" ]; then
        echo "no such document: $doc" >&2
        exit 1
    fi
    doc=$(realpath "$doc")
fi
status=0
found=0
for exe in "$build"/bench/*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    found=1
    echo "== $(basename "$exe")"
    if [ -n "$doc" ]; then
        QT_QPA_PLATFORM=offscreen "$exe" --document "$doc" || status=1
    else
        QT_QPA_PLATFORM=offscreen "$exe" || status=1
    fi
done
if [ "$found" = 0 ]; then
    echo "no benchmark in $build/bench" >&2
    exit 1
fi
exit $status
