#!/usr/bin/env bash
# Renders one multi-track tune of about three minutes with the synthesizer and
# with timidity, the same sample rate and A-law output, and prints both CPU times
# (the least of ROUNDS runs each, 5 by default).
# Usage: bench/compare_peer.sh [path/to/tonwerk]   (default: build-bench/tonwerk)
# PLAYED=1 renders the variant of the tune whose notes all differ a little.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build-bench/tonwerk}
if ! command -v timidity >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq timidity >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_suite.py ${PLAYED:+--played} "$work/tune.mid"

# Each program runs rounds times, the two in turn, and the least CPU time
# (user plus system) of each counts: on a shared machine the other runs
# only add time that neither program spent.
rounds=${ROUNDS:-5}
TIMEFORMAT='%U %S'
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2 }'; }
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
peer=
ours=
for _ in $(seq "$rounds"); do
  peer=$(least "$peer" "$(seconds timidity -OwMA -s 8000 -o "$work/peer.wav" "$work/tune.mid")")
  ours=$(least "$ours" "$(seconds "$program" -m -w -t 65535 "$work/tune.mid")")
done
audio=$(awk -v bytes="$(stat -c %s "$work/tune.wav")" 'BEGIN { print (bytes - 44) / 8000 }')
echo "audio: $audio s; least of $rounds runs: timidity $peer s CPU, tonwerk $ours s CPU"
awk -v p="$peer" -v o="$ours" -v a="$audio" \
  'BEGIN { printf "tonwerk real-time factor %.0f, %.1f times faster than timidity\n", a / o, p / o }'
