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
  libsqlite3-dev libcurl4-openssl-dev
  libespeak-ng-dev
)
# Extra groups, asked for by name: `install-deps.sh web` adds the browser build's tools. Make targets that
# need a group without naming it on the command line (make test, make serve) pass it in FC_INSTALL_GROUPS.
# shellcheck disable=SC2206
groups=("$@" ${FC_INSTALL_GROUPS:-})
for group in "${groups[@]}"; do
  case "$group" in
    web) packages+=(emscripten chromium python3 dpkg-dev node-terser brotli zopfli); command -v npm >/dev/null 2>&1 || packages+=(nodejs npm) ;;  # a node that brings its own npm conflicts with Debian's npm
    x11) packages+=(xvfb xauth) ;;
    # The class server; postgresql-15 only gives its tests initdb and pg_ctl for throwaway clusters.
    server) packages+=(libssl-dev openssl libsodium-dev libcli11-dev libpqxx-dev libpq-dev postgresql-15) ;;
    # What make test and CI check besides the build: the layer check (Python 3) and the formatting.
    checks) packages+=(python3 clang-format) ;;
    *) echo "install-deps: unknown group '$group' (known: web, x11, server, checks)" >&2; exit 2 ;;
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

# Debian's postgresql-common makes and starts a cluster service when a server package is installed unless
# its createcluster.conf says not to; the server's tests start their own throwaway clusters, so none is made.
# The setting goes in after postgresql-common (which owns the file) and before postgresql-15.
needs_pg=0
for p in "${missing[@]}"; do [ "$p" = postgresql-15 ] && needs_pg=1; done
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
if [ "$needs_pg" -eq 1 ]; then
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends postgresql-common
  "${SUDO[@]}" sed -ri 's/^#? *create_main_cluster *=.*$/create_main_cluster = false/' /etc/postgresql-common/createcluster.conf
fi
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
