#!/usr/bin/env bash
# Renders one multi-track tune of about three minutes with the synthesizer and
# with timidity, the same sample rate and A-law output, and prints both CPU times.
# Usage: bench/compare_peer.sh [path/to/tonwerk]   (default: build-bench/tonwerk)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build-bench/tonwerk}
if ! command -v timidity >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq timidity >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_suite.py "$work/tune.mid"

TIMEFORMAT='%U %S'
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2 }'; }
peer=$(seconds timidity -OwMA -s 8000 -o "$work/peer.wav" "$work/tune.mid")
ours=$(seconds "$program" -m -w -t 65535 "$work/tune.mid")
audio=$(awk -v bytes="$(stat -c %s "$work/tune.wav")" 'BEGIN { print (bytes - 44) / 8000 }')
echo "audio: $audio s; timidity: $peer s CPU; tonwerk: $ours s CPU"
awk -v p="$peer" -v o="$ours" -v a="$audio" \
  'BEGIN { printf "tonwerk real-time factor %.0f, %.1f times faster than timidity\n", a / o, p / o }'
