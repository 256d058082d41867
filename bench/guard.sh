#!/usr/bin/env bash
# Prints the SHA-256 of the synthesizer's wave output for every example tune
# and every tune of the benchmark suite (as compare_peer.py lays it out beside
# the program), with the voice store at its full room, with no room, and with
# room for only a few voices, so that it fills and lets voices go. Two builds
# whose lists are equal make the same bytes. A run the program refuses is a
# "refused" line, and the script then ends with status 1.
# Usage: bench/guard.sh BUILD-FOLDER   (built with -DTONWERK_BENCH=ON)
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/*.mid "$work"
[ -d "$build/suite" ] && cp "$build"/suite/*.mid "$work"
refused=0
for room in 8388608 0 100000; do
  for limit in 65535 2000; do
    for tune in "$work"/*.mid; do
      base=${tune%.mid}
      if "$build/tonwerk_storedrun" "$room" -m -w -t "$limit" "$tune" >/dev/null 2>&1; then
        echo "$(sha256sum < "$base.wav" | cut -c1-64) $room $limit $(basename "$tune")"
      else
        echo "refused $room $limit $(basename "$tune")"
        refused=$((refused + 1))
      fi
      rm -f "$base.wav"
    done
  done
done
if [ "$refused" -gt 0 ]; then
  echo "guard.sh: $refused runs refused (is $build built with -DTONWERK_BENCH=ON?)" >&2
  exit 1
fi
