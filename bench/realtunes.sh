#!/usr/bin/env bash
# Installs Debian's packages of freely licensed multi-track General MIDI game
# music when they are missing, and lists their tunes, one path a line.
# Files longer than the 65,500 bytes that tonwerk reads are named on stderr.
# Usage: bench/realtunes.sh
set -euo pipefail
packages=(openttd-openmsx)
folders=(/usr/share/games/openttd/baseset/openmsx)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
find "${folders[@]}" -name '*.mid' -size -65501c | sort
find "${folders[@]}" -name '*.mid' -size +65500c -printf 'too long for tonwerk: %p\n' >&2
