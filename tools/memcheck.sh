#!/usr/bin/env bash
# Runs every unit test program of a build and the program itself on every
# example in every pipeline under valgrind's memcheck: no invalid read or
# write, no use of uninitialised memory, no leak, or the script fails.
# The end-to-end test program is left out: it only starts the program, which
# is checked here directly. CI runs this after the main tests.
# Usage: tools/memcheck.sh [BUILD]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
program=$build/tonwerk
# An exit status of its own, so that a memcheck report is told apart from a
# run that ends with status 1 as it should.
reported=99
# The tests' own operator new (counting, or failing on purpose) stays theirs.
memcheck=(valgrind -q --error-exitcode=$reported --leak-check=full --soname-synonyms=somalloc=nouserintercepts)
log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$work" "$log"' EXIT
failures=0

# Runs one command under memcheck; expected is the status the program itself ends with.
check() {
  local name=$1 expected=$2
  shift 2
  local status=0
  "${memcheck[@]}" --log-file="$log" "$@" >/dev/null 2>&1 </dev/null || status=$?
  if [ "$status" -ne "$expected" ] || [ -s "$log" ]; then
    echo "FAILED $name: status $status (expected $expected)"
    cat "$log"
    failures=$((failures + 1))
  fi
}

start=$SECONDS
for test in "$build"/test_*; do
  [ -x "$test" ] && [ -f "$test" ] && [ "$(basename "$test")" != test_e2e ] || continue
  echo "== $(basename "$test")"
  check "$(basename "$test")" 0 "$test"
done

cp examples/*.mid examples/*.txt "$work"
cd "$work"
for tune in *.mid; do
  echo "== $tune"
  for shaping in "" "-c 1-3,10 -k 5" "-d 10 -b 150"; do
    # shellcheck disable=SC2086
    {
      check "$tune upload $shaping" 0 "$program" $shaping "$tune" A Title
      check "$tune synth upload $shaping" 0 "$program" -m $shaping "$tune" B Title
      check "$tune include $shaping" 0 "$program" -s $shaping "$tune"
      check "$tune wave $shaping" 0 "$program" -w $shaping "$tune"
      check "$tune synth wave $shaping" 0 "$program" -m -w $shaping "$tune"
      check "$tune verbose $shaping" 0 "$program" -v -t 50 $shaping "$tune" C Title
      check "$tune inspect $shaping" 0 "$program" -i $shaping "$tune"
      check "$tune melody $shaping" 0 "$program" -x $shaping "$tune"
      check "$tune limit $shaping" 0 "$program" -t 7 -w $shaping "$tune"
      check "$tune synth wave to standard output $shaping" 0 "$program" -m -w -o - $shaping "$tune"
    }
  done
  # The fatal exits release what the run made, too: a tune left without notes
  # and a file cut inside its first track.
  check "$tune without notes" 1 "$program" -c 16 "$tune" A Title
  head -c 40 "$tune" >cut.mid
  check "$tune cut" 1 "$program" -w cut.mid
  check "$tune include to /dev/stdout" 0 "$program" -s -o /dev/stdout "$tune"
done
for text in *.txt; do
  echo "== $text"
  check "$text upload" 0 "$program" -r "$text" T
  check "$text wave" 0 "$program" -r -w "$text"
  check "$text wave to standard output" 0 "$program" -r -w -o - "$text"
done

echo "== memcheck took $((SECONDS - start)) s, $failures failed"
[ "$failures" -eq 0 ]
