#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, and only
# those not installed yet. Uses sudo when not run as root.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libncurses-dev ncurses-term libsdl2-dev
          libgtest-dev libbenchmark-dev tmux clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
