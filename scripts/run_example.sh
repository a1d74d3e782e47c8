#!/bin/sh
# Runs build/blocos on one program in the scratch folder build/run. In a
# terminal the tool's own viewer shows the results; elsewhere, unless
# BLOCOS_VIEWER says otherwise, both results are printed.
set -eu
program=$(realpath -- "$1")
mkdir -p build/run
cd build/run
if [ -t 0 ] && [ -t 1 ]; then
  exec ../blocos "$program"
fi
BLOCOS_VIEWER=${BLOCOS_VIEWER-'printf "==> %s <==\n" "$1"; cat'} \
  exec ../blocos "$program"
