#!/usr/bin/env bash
# Installs the Debian packages of the given groups (build, run, test, fuzz, wine, bench, style) that are missing.
# As root it runs apt-get; otherwise it prints the sudo command to run and fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build run)
missing=()
while read -r group pkg; do
  case "$group" in ''|'#'*) continue ;; esac
  for g in "${groups[@]}"; do
    if [ "$g" = "$group" ]; then
      status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
      [ "$status" = "install ok installed" ] || missing+=("$pkg")
    fi
  done
done < "$here/packages.txt"
[ ${#missing[@]} -eq 0 ] && exit 0
foreign=
for pkg in "${missing[@]}"; do
  case "$pkg" in *:i386) dpkg --print-foreign-architectures | grep -qx i386 || foreign=i386 ;; esac
done
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  [ -z "$foreign" ] || dpkg --add-architecture "$foreign"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "These Debian packages are missing. Install them with:" >&2
  [ -z "$foreign" ] || echo "  sudo dpkg --add-architecture $foreign && sudo apt-get update" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
