#!/bin/sh
# Builds the fuzz target and runs it from the programs of tests/cases and
# the seeds of tests/fuzz/seeds (inputs that once broke or stalled it), in
# build/fuzz. Arguments go to libFuzzer, e.g. -max_total_time=60 or
# -runs=100000 -seed=1. What the fuzzer finds is left in build/fuzz/findings
# and makes the script fail.
set -eu
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
corpus=build/fuzz/corpus
findings=build/fuzz/findings
mkdir -p "$corpus" "$findings"
for seed in tests/cases/*/input.txt; do
  cp "$seed" "$corpus/$(basename "$(dirname "$seed")").txt"
done
cp tests/fuzz/seeds/* "$corpus/"
build/fuzz/passes_fuzz -artifact_prefix="$findings/" -print_final_stats=1 -timeout=10 \
  -dict=tests/fuzz/program.dict \
  "$@" "$corpus"
