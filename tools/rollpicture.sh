#!/usr/bin/env bash
# Renders the README's picture: the groove example inspected under a tone
# limit of 30 by the built program, its piano roll drawn to PNG by rsvg-convert.
# Usage: tools/rollpicture.sh [path/to/tonwerk]   (default build/tonwerk)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/tonwerk}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/groove.mid "$work/"
(cd "$work" && "$program" -i -t 30 groove.mid >/dev/null 2>&1)
rsvg-convert "$work/groove.svg" -o doc/groove-roll.png
