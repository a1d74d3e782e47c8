#!/bin/sh
# Checks doc/analysis.schema.json itself, and the analysis the tool writes
# (--json) for every end-to-end case, every example and a program that is
# not UTF-8, against it, with the validator of python3-jsonschema. Where
# that validator is missing the test is skipped (status 77), except in CI.
# Usage: schema_test.sh TOOL SOURCE_FOLDER
set -eu
tool=$1
source=$2
validator=/usr/bin/jsonschema
[ -x "$validator" ] || validator=$(command -v jsonschema || true)
if [ -z "$validator" ]; then
  echo "jsonschema (python3-jsonschema) is not installed; scripts/install_deps.sh installs it"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'x=a\347+b\ny=a\347+b\ngoto L\351\nL\351: z=1\n' >"$work/latin1.txt"
set --
for program in "$source"/tests/cases/*/input.txt "$source"/examples/* "$work/latin1.txt"; do
  analysis="$work/analysis-$(($# / 2 + 1)).json"
  (cd "$work" && BLOCOS_VIEWER= "$tool" --json "$analysis" "$program" >/dev/null)
  set -- "$@" --instance "$analysis"
done
grep -q '"latin1":true' "$analysis"
# The CLI of this validator warns that it will make way for another one.
PYTHONWARNINGS=ignore::DeprecationWarning "$validator" "$@" "$source/doc/analysis.schema.json"
echo "$(($# / 2)) analyses follow doc/analysis.schema.json"
