#!/usr/bin/env bash
# Installs the Debian packages Kiv builds with, when any of them is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format-14
  libgmp-dev libmpfr-dev libflint-arb-dev libicu-dev nlohmann-json3-dev libcurl4-openssl-dev libhowardhinnant-date-dev tzdata
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev xvfb xauth
  python3 openssl
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
