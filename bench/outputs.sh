#!/usr/bin/env bash
# Prints the SHA-256 of every output, standard output and standard error of
# the program on every example in every pipeline, one line per run, so that
# two builds whose lists are equal behave the same byte for byte.
# Usage: bench/outputs.sh PROGRAM [TUNE.mid...]   (default: the examples)
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tunes=("$@")
[ ${#tunes[@]} -eq 0 ] && tunes=(examples/*.mid)
cp "${tunes[@]}" examples/*.txt "$work"
cd "$work"
hash() { sha256sum | cut -c1-16; }
pipeline() {
  local name=$1; shift
  local status=0
  "$program" "$@" >stdout 2>stderr || status=$?
  local outputs=""
  for made in $(ls -A | grep -v -E '^(stdout|stderr|.*\.mid|.*\.txt)$' || true); do
    outputs+=" $made=$(hash < "$made")"
    rm -f "$made"
  done
  echo "$name: status $status out $(hash < stdout) err $(hash < stderr)$outputs"
}
for tune in *.mid; do
  for shaping in "" "-c 1-3,10" "-d 10" "-k 5" "-b 150"; do
    # shellcheck disable=SC2086
    {
      pipeline "$tune upload $shaping" $shaping "$tune" A "Its Title"
      pipeline "$tune synth upload $shaping" -m $shaping "$tune" B Title
      pipeline "$tune include $shaping" -s $shaping "$tune"
      pipeline "$tune wave $shaping" -w $shaping "$tune"
      pipeline "$tune synth wave $shaping" -m -w $shaping "$tune"
      pipeline "$tune verbose $shaping" -v -t 50 $shaping "$tune" C Title
      pipeline "$tune inspect $shaping" -i $shaping "$tune"
      pipeline "$tune limit $shaping" -t 7 -w $shaping "$tune"
      pipeline "$tune melody $shaping" -x $shaping "$tune"
      pipeline "$tune part $shaping" -f 0:01.5 -e 4.25 -s $shaping "$tune"
      pipeline "$tune synth part $shaping" -f 1 -e 3 -m -w $shaping "$tune"
      pipeline "$tune inspect part $shaping" -f 1 -e 3 -i $shaping "$tune"
    }
  done
done
for text in *.txt; do
  pipeline "$text rtttl" -r "$text" R
  pipeline "$text rtttl wave" -r -w "$text"
  pipeline "$text rtttl verbose" -r -v "$text"
done
pipeline "missing file" nosuch.mid A T
pipeline "bad flag" -z ode.mid
pipeline "help" --help
pipeline "version" --version
