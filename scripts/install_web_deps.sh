#!/bin/sh
# Installs what the playground page needs beyond the tool's own build:
# Debian's emscripten (the compiler to WebAssembly) and chromium (the
# browser its tests drive), with apt-get when they are missing, and the
# npm packages pinned in web/package-lock.json (@viz-js/viz, which draws
# the graph in the page, and playwright-core, which drives chromium).
set -eu
cd "$(dirname "$0")/.."
missing=""
command -v emcmake >/dev/null || missing="$missing emscripten"
command -v chromium >/dev/null || missing="$missing chromium"
command -v npm >/dev/null || missing="$missing npm"
if [ -n "$missing" ]; then
  echo "Installing with apt-get:$missing"
  apt-get update </dev/null
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y $missing </dev/null
fi
echo "Installing web/node_modules with npm ci"
npm ci --prefix web --no-audit --no-fund </dev/null
