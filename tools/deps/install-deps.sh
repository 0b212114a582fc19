#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages listed in debian-packages.txt (or in the lists
# given as arguments) that are missing. Does nothing when all are present.
# Needs root or sudo when something is missing.
set -eu
[ "$#" -gt 0 ] || set -- "$(dirname "$0")/debian-packages.txt"
packages=$(sed -e 's/#.*//' "$@" | awk 'NF { print $1 }' | sort -u)
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
if [ -z "$missing" ]; then
  echo "deps: all packages are installed"
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "deps: missing packages:$missing; run as root or install sudo" >&2
  exit 1
fi
echo "deps: installing$missing"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
