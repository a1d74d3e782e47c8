#!/bin/sh
# Builds the fuzz target, runs it once on each input of tests/fuzz/seeds
# (inputs that once broke or stalled it), then fuzzes from the programs of
# tests/cases, in build/fuzz. Arguments go to libFuzzer, e.g. -max_total_time=60 or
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
# The seeds run whole, once each, within the same time limit. They stay out
# of the corpus: grown from a chain of rewrites, whose output is the square
# of its input, the fuzzer would spend its runs on chains alone.
build/fuzz/passes_fuzz -artifact_prefix="$findings/" -timeout=10 tests/fuzz/seeds/*
build/fuzz/passes_fuzz -artifact_prefix="$findings/" -print_final_stats=1 -timeout=10 \
  -dict=tests/fuzz/program.dict \
  "$@" "$corpus"
