#!/bin/sh
# Installs, with apt-get, what blocos needs beyond g++, cmake and GoogleTest,
# when it is missing, and says what it installs:
#   libxxhash-dev       the keyed hash (xxHash) of the passes' indexes
#   nlohmann-json3-dev  the JSON library that the tests read the analysis
#                       (--json) back with
#   gettext             msgfmt, which compiles the catalogs of the messages
#   python3-jsonschema  the validator that checks the analysis against
#                       doc/analysis.schema.json in the tests
#   locales             and the pt_BR.UTF-8 locale, for the tests that run
#                       the tool in Portuguese through LANG
# Nothing is installed, and nothing printed, when all are present. Runs
# without a terminal: apt-get never asks, and sudo (when not root) never
# prompts for a password.
set -eu
missing=""
for package in libxxhash-dev nlohmann-json3-dev gettext python3-jsonschema locales; do
  dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
has_locale() { locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\{0,1\}8'; }
[ -z "$missing" ] && has_locale && exit 0
as_root=""
[ "$(id -u)" -eq 0 ] || as_root="sudo -n"
if [ -n "$missing" ]; then
  echo "install_deps.sh: installing$missing" >&2
  $as_root apt-get update </dev/null >/dev/null
  # shellcheck disable=SC2086  # one word a package
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing </dev/null >/dev/null
fi
if ! has_locale; then
  echo "install_deps.sh: generating the pt_BR.UTF-8 locale" >&2
  if grep -q '^# *pt_BR.UTF-8 UTF-8' /etc/locale.gen; then
    $as_root sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'pt_BR.UTF-8 UTF-8' | $as_root tee -a /etc/locale.gen >/dev/null
  fi
  $as_root locale-gen </dev/null >/dev/null
fi
