#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, skipping those already present.
# Safe to run again: it does nothing when everything is installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libfmt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev
  libsqlite3-dev
  libespeak-ng-dev
)
# Extra groups, asked for by name: `install-deps.sh web` adds the browser build's tools.
for group in "$@"; do
  case "$group" in
    web) packages+=(emscripten chromium python3 dpkg-dev); command -v npm >/dev/null 2>&1 || packages+=(nodejs npm) ;;  # a node that brings its own npm conflicts with Debian's npm
    x11) packages+=(xvfb xauth) ;;
    *) echo "install-deps: unknown group '$group' (known: web, x11)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
