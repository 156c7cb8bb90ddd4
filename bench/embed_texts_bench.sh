#!/usr/bin/env bash
# Time of embedding the language files (cmake/EmbedTexts.cmake) as they grow: a generated en.json
# and fr.json of N keys each, embedded as the build does. The anchor is the same run's cmake -P of an
# empty script (CMake's own start-up), so what grows beyond it is the script's own work; it should
# grow with N, not with its square.
#   bench/embed_texts_bench.sh [N ...]     (default: 1000 2000 4000)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_file() {  # make_file <path> <keys> <word>
  local path=$1 n=$2 word=$3
  {
    echo "{"
    for ((i = 0; i < n; i++)); do
      sep=","
      ((i == n - 1)) && sep=""
      printf '  "bench.group%d.text_%d": "%s number %d, with \\"quotes\\"; and {count}"%s\n' \
        $((i % 40)) "$i" "$word" "$i" "$sep"
    done
    echo "}"
  } >"$path"
}

seconds() {  # seconds <command...>: wall time of one run
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

: >"$work/empty.cmake"
printf '%8s %12s %12s\n' keys "anchor (s)" "embed (s)"
for n in "${@:-1000 2000 4000}"; do
  for m in $n; do
    mkdir -p "$work/$m"
    make_file "$work/$m/en.json" "$m" "Text"
    make_file "$work/$m/fr.json" "$m" "Texte"
    anchor=$(seconds cmake -P "$work/empty.cmake")
    embed=$(seconds cmake -DOUT="$work/$m/out.cpp" "-DINPUTS=$work/$m/en.json;$work/$m/fr.json" \
      -P "$here/cmake/EmbedTexts.cmake")
    printf '%8d %12.3f %12.3f\n' "$m" "$anchor" "$embed"
  done
done
