#!/bin/sh
# Installs, with Debian's apt-get, what building and testing blocos needs
# beyond a C++ compiler, CMake and GoogleTest, and says what it installs:
#   nlohmann-json3-dev  the JSON library that writes the analysis (--json)
#   gettext             msgfmt, which compiles the catalogs of the messages
#   python3-jsonschema  the validator that checks the analysis against
#                       doc/analysis.schema.json in the tests
#   locales             with the pt_BR.UTF-8 locale, for the tests that run
#                       the tool in Portuguese through LANG
# Does nothing when all of it is there; installing needs root or sudo.
set -eu

packages=""
dpkg -s nlohmann-json3-dev >/dev/null 2>&1 || packages="$packages nlohmann-json3-dev"
command -v msgfmt >/dev/null 2>&1 || packages="$packages gettext"
dpkg -s python3-jsonschema >/dev/null 2>&1 || packages="$packages python3-jsonschema"
command -v locale-gen >/dev/null 2>&1 || packages="$packages locales"
locale_missing=false
locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\{0,1\}8' || locale_missing=true

if [ -z "$packages" ] && [ "$locale_missing" = false ]; then
  exit 0
fi
as_root=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    [ "$locale_missing" = true ] && packages="$packages, and the pt_BR.UTF-8 locale"
    echo "install_deps: root is needed to install:$packages" >&2
    exit 1
  fi
  as_root="sudo"
fi
if [ -n "$packages" ]; then
  echo "install_deps: installing$packages"
  $as_root apt-get update </dev/null
  # shellcheck disable=SC2086  # the package names are separate words
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y $packages </dev/null
fi
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\{0,1\}8'; then
  echo "install_deps: generating the pt_BR.UTF-8 locale"
  if grep -q '^# *pt_BR.UTF-8 UTF-8' /etc/locale.gen; then
    $as_root sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'pt_BR.UTF-8 UTF-8' | $as_root tee -a /etc/locale.gen >/dev/null
  fi
  $as_root locale-gen </dev/null
fi
