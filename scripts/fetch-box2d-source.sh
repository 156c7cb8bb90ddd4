#!/usr/bin/env bash
# Fetches Debian's source package of Box2D for the browser build, which cannot link the desktop's
# libbox2d. The source comes from the same Debian archive the machine installs from, through a
# deb-src entry this script adds when none is configured. It lands in a cache folder outside git.
#
#   scripts/fetch-box2d-source.sh [CACHE_DIR]    (default: build-web/_box2d)
#
# Prints the unpacked source folder (the one holding include/box2d/box2d.h). Safe to run again: a
# source already unpacked in the cache is reused without touching apt.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${1:-$root/build-web/_box2d}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"

find_source() {
  local header
  header="$(find "$cache" -maxdepth 4 -path '*/include/box2d/box2d.h' -print -quit 2>/dev/null || true)"
  [ -n "$header" ] && dirname "$(dirname "$(dirname "$header")")"
}

if dir="$(find_source)" && [ -n "$dir" ]; then
  echo "$dir"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  SUDO=()
fi

have_source_index() {
  apt-cache showsrc box2d 2>/dev/null | grep -q '^Package: box2d'
}

# Writes deb-src twins of the machine's own Debian entries (deb822 .sources files and one-line
# sources.list entries alike), so the source matches the archive the binaries come from.
add_deb_src() {
  local out=/etc/apt/sources.list.d/flashcards-deb-src.sources
  local tmp
  tmp="$(mktemp)"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    [ "$f" = "$out" ] && continue
    # Keep only stanzas of type deb whose URIs look like a Debian archive, retyped as deb-src.
    awk '
      function flush() {
        if (stanza != "" && isdeb && isdebian) { print stanza; print "" }
        stanza = ""; isdeb = 0; isdebian = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) isdeb = 1; stanza = stanza "Types: deb-src\n"; next }
      /^URIs:/ { if ($0 ~ /debian/) isdebian = 1 }
      { stanza = stanza $0 "\n" }
      END { flush() }
    ' "$f" >>"$tmp"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" | grep debian | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' |
      while read -r line; do
        # One-line entries become a deb822 stanza: deb-src [opts] URI SUITE COMPONENTS...
        set -- $line
        shift
        local signed=""
        if [[ "$1" == \[* ]]; then
          signed="$(echo "$1" | sed -nE 's/.*signed-by=([^] ]+).*/\1/p')"
          shift
        fi
        local uri="$1" suite="$2"
        shift 2
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' "$uri" "$suite" "$*"
        [ -n "$signed" ] && printf 'Signed-By: %s\n' "$signed"
        echo
      done >>"$tmp"
  done
  if [ ! -s "$tmp" ]; then
    rm -f "$tmp"
    echo "fetch-box2d-source: no Debian archive found in the apt sources" >&2
    exit 1
  fi
  "${SUDO[@]}" install -m 0644 "$tmp" "$out"
  rm -f "$tmp"
  "${SUDO[@]}" apt-get update -qq
}

if ! have_source_index; then
  add_deb_src
fi
if ! have_source_index; then
  echo "fetch-box2d-source: the archive offers no source package for box2d" >&2
  exit 1
fi

(cd "$cache" && apt-get source -qq box2d >&2)
dir="$(find_source)"
if [ -z "$dir" ]; then
  echo "fetch-box2d-source: the unpacked source has no include/box2d/box2d.h" >&2
  exit 1
fi
echo "$dir"
