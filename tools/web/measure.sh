#!/usr/bin/env bash
# The browser build's figures, side by side with the desktop's (no timed tests: numbers only).
#   tools/web/measure.sh [DESKTOP_BUILD [WEB_BUILD]]   (defaults build/ and build-web/)
# - the house's game step: 20,000 frames without drawing (bench/web/house_steps.json), by
#   the scenario runner natively and under WebAssembly in node, the time of a 1-frame run
#   (start-up, loading the house) taken off each; the best of three runs;
# - the download: every file of the site compressed with brotli, as a host serves it.
set -euo pipefail
cd "$(dirname "$0")/../.."
B=${1:-build} W=${2:-build-web}
one=$(mktemp --suffix=.json)
sed 's/"frames": 20000/"frames": 1/' bench/web/house_steps.json > "$one"
times=$(mktemp)
trap 'rm -f "$one" "$times"' EXIT
best() {  # best wall time in seconds of three runs of "$@"
  local t best=999
  for _ in 1 2 3; do
    /usr/bin/time -o "$times" -f %e "$@" >/dev/null 2>&1
    t=$(tail -1 "$times")
    best=$(echo "$t $best" | awk '{print ($1 < $2) ? $1 : $2}')
  done
  echo "$best"
}
native_full=$(best "$B/vormel-scenario" bench/web/house_steps.json)
native_one=$(best "$B/vormel-scenario" "$one")
wasm_full=$(best node --no-experimental-fetch "$W/vormel-scenario.js" bench/web/house_steps.json)
wasm_one=$(best node --no-experimental-fetch "$W/vormel-scenario.js" "$one")
awk -v nf="$native_full" -v no="$native_one" -v wf="$wasm_full" -v wo="$wasm_one" 'BEGIN {
  n = nf - no; w = wf - wo;
  printf "game step, the house, 20000 frames: native %.2f s, WebAssembly %.2f s (%.2fx)\n", n, w, w / n }'
total=0
for f in index.html vormel.js vormel.wasm vormel.data service-worker.js manifest.webmanifest; do
  size=$(brotli -q 11 -c "$W/site/$f" | wc -c)
  printf '  %-22s %9d bytes brotli (%d raw)\n' "$f" "$size" "$(stat -c %s "$W/site/$f")"
  total=$((total + size))
done
echo "download, the game (page, script, program, data, worker, manifest): $total bytes brotli"
echo "  and the icons, fetched on install: $(cat "$W"/site/icon-*.png | wc -c) bytes"
