#!/bin/sh
# Builds the playground site into build/web/site (`web.sh build`), builds it
# and runs the module's and the page's tests (`web.sh test`), or builds it
# and times keystrokes at 10^3, 10^4 and 10^5 lines (`web.sh bench`). Installs
# nothing: it says what is missing and how to get it
# (scripts/install_web_deps.sh installs all of it).
set -eu
cd "$(dirname "$0")/.."
missing=""
need() { missing="$missing
  $1"; }
command -v emcmake >/dev/null || need "emscripten: apt-get install emscripten"
command -v node >/dev/null || need "Node.js: apt-get install nodejs npm"
[ -d web/node_modules/@viz-js/viz ] || need "web/node_modules: npm ci --prefix web"
if [ "${1:-build}" != build ]; then
  [ -x "${BLOCOS_CHROMIUM:-/usr/bin/chromium}" ] || need "chromium: apt-get install chromium"
  [ -d web/node_modules/playwright-core ] || need "playwright-core: npm ci --prefix web"
fi
if [ -n "$missing" ]; then
  echo "The playground needs:$missing" >&2
  echo "scripts/install_web_deps.sh installs all of them." >&2
  exit 1
fi
# emscripten's link step runs Debian's JavaScript tools, which this Node.js
# may not find by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-8}"
echo "The site is in build/web/site: open build/web/site/index.html, or serve it with"
echo "  cd build/web/site && python3 -m http.server --bind 127.0.0.1"
if [ "${1:-build}" = test ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${JOBS:-8}" --target blocos
  cd web && node --test tests/
fi
if [ "${1:-build}" = bench ]; then
  cd web && node bench/keystroke.js
fi
