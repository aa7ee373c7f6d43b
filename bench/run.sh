#!/usr/bin/env bash
# Builds the benchmarks, makes the card files once and runs everything:
# the command timings on 100k x 3, 100k x 20 and 1M x 3 cards and on a card
# with a 10 MB value, the import and the CSV export of 1M x 3, then the start-up time and the card editor with values
# of 10 and 100 MB, offscreen and under Xvfb. The table goes to stdout and to
# BUILD/bench-table.md.
#
# usage: bench/run.sh [--quick] [--no-allocator-tuning]
# BENCH_BUILD (default: build-bench in the checkout) and BENCH_CARDS (default:
# BUILD/cards) choose the folders. Needs the sqlite3 shell and xvfb-run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
cards=${BENCH_CARDS:-$build/cards}

for tool in sqlite3 xvfb-run; do
  command -v "$tool" >/dev/null || { echo "bench/run.sh: $tool is missing (apt-get install sqlite3 xvfb)" >&2; exit 1; }
done

# Build output goes to stderr, so stdout holds only the table.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >&2
cmake --build "$build" --target orvane_generate orvane_bench orvane_transfer >&2
# The start-up harness needs the windows; a broken window build must not
# stop the store's numbers.
startup=yes
cmake --build "$build" --target orvane_startup >&2 || startup=no
longvalue=yes
cmake --build "$build" --target orvane_longvalue >&2 || longvalue=no

mkdir -p "$cards"
for preset in 100k-3 100k-20 1m-3; do
  if [ ! -f "$cards/$preset.orvn" ]; then
    echo "making $cards/$preset.orvn" >&2
    "$build/bench/orvane_generate" "$preset" "$cards/$preset.orvn"
  fi
done

# Other work on the machine preempts the benchmark; as root, give it the
# upper hand so wall times wait less. The CPU ratios do not depend on it.
nice=()
if [ "$(id -u)" = 0 ]; then nice=(nice -n -20); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$build/bench-table.md
{
  echo "Run $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  "${nice[@]}" "$build/bench/orvane_bench" --work "$work" "$@" \
    100k-3="$cards/100k-3.orvn" 100k-20="$cards/100k-20.orvn" 1m-3="$cards/1m-3.orvn"
  echo
  echo "Cards in and out, 1M x 3:"
  echo
  quick=()
  for argument in "$@"; do [ "$argument" = --quick ] && quick=(--quick); done
  "${nice[@]}" "$build/bench/orvane_transfer" "${quick[@]}" --work "$work" 1m-3="$cards/1m-3.orvn" 2>/dev/null
  echo
  if [ "$startup" = yes ]; then
    echo '```'
    QT_QPA_PLATFORM=offscreen "${nice[@]}" "$build/bench/orvane_startup" --runs 15 2>/dev/null
    echo
    # Other programs on the machine start X servers too; searching from a
    # random number rather than :99 keeps two searches from racing for one.
    xvfb-run -a -n $((100 + RANDOM % 400)) "${nice[@]}" "$build/bench/orvane_startup" --runs 15 2>/dev/null
    echo '```'
  else
    echo "Start-up not measured: orvane_startup did not build."
  fi
  echo
  if [ "$longvalue" = yes ]; then
    echo "Long values in the card editor, offscreen:"
    echo
    QT_QPA_PLATFORM=offscreen "${nice[@]}" "$build/bench/orvane_longvalue" "$work" 2>/dev/null
    echo
    echo "The same under Xvfb:"
    echo
    xvfb-run -a "${nice[@]}" "$build/bench/orvane_longvalue" "$work" 2>/dev/null
  else
    echo "Long values not measured: orvane_longvalue did not build."
  fi
} | tee "$table"
