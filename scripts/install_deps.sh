#!/bin/sh
# Installs, with apt-get, the packages blocos needs beyond g++, cmake and
# GoogleTest, when they are missing, and says which it installs:
#   libxxhash-dev  the keyed hash (xxHash) of the passes' indexes
# Nothing is installed, and nothing printed, when all are present. Runs
# without a terminal: apt-get never asks, and sudo (when not root) never
# prompts for a password.
set -eu
missing=""
for package in libxxhash-dev; do
  dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "install_deps.sh: installing$missing" >&2
as_root=""
[ "$(id -u)" -eq 0 ] || as_root="sudo -n"
$as_root apt-get update </dev/null >/dev/null
# shellcheck disable=SC2086  # one word a package
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing </dev/null >/dev/null
