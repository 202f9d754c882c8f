#!/usr/bin/env bash
# The browser build's figures, side by side with the desktop's (no timed tests: numbers only).
#   tools/web/measure.sh [DESKTOP_BUILD [WEB_BUILD]]   (defaults build/ and build-web/)
# - the house's game step: 20,000 frames without drawing (bench/web/house_steps.json), by
#   the scenario runner natively and under WebAssembly in node, the time of a 1-frame run
#   (start-up, loading the house) taken off each; the median of five runs, the two
#   alternating (VORMEL_MEASURE_CPUS pins both to those cores with taskset, e.g. 2,3);
# - the download: every file of the site compressed with brotli, as a host serves it, and
#   the packed content's share of it by folder.
# Writes the figures as Google Benchmark's JSON to WEB_BUILD/web-figures.json (runs
# WebDownloadSize and WebStepRatio, the names bench/goals.json holds them to) and, with the
# desktop build's report tool, the table against the goals to WEB_BUILD/web-report.md.
set -euo pipefail
cd "$(dirname "$0")/../.."
B=${1:-build} W=${2:-build-web}
one=$(mktemp --suffix=.json)
sed 's/"frames": 20000/"frames": 1/' bench/web/house_steps.json > "$one"
times=$(mktemp)
trap 'rm -f "$one" "$times"' EXIT
pin=()
[ -n "${VORMEL_MEASURE_CPUS:-}" ] && pin=(taskset -c "$VORMEL_MEASURE_CPUS")
wall() {  # wall time in seconds of one run of "$@"
  /usr/bin/time -o "$times" -f %e "${pin[@]}" "$@" >/dev/null 2>&1
  tail -1 "$times"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
nf=() no=() wf=() wo=()
for _ in 1 2 3 4 5; do
  nf+=("$(wall "$B/vormel-scenario" bench/web/house_steps.json)")
  wf+=("$(wall node --no-experimental-fetch "$W/vormel-scenario.js" bench/web/house_steps.json)")
  no+=("$(wall "$B/vormel-scenario" "$one")")
  wo+=("$(wall node --no-experimental-fetch "$W/vormel-scenario.js" "$one")")
done
native_full=$(printf '%s\n' "${nf[@]}" | median) native_one=$(printf '%s\n' "${no[@]}" | median)
wasm_full=$(printf '%s\n' "${wf[@]}" | median) wasm_one=$(printf '%s\n' "${wo[@]}" | median)
read -r native wasm ratio < <(awk -v nf="$native_full" -v no="$native_one" -v wf="$wasm_full" -v wo="$wasm_one" \
  'BEGIN { n = nf - no; w = wf - wo; printf "%.3f %.3f %.3f\n", n, w, w / n }')
echo "game step, the house, 20000 frames: native $native s, WebAssembly $wasm s (${ratio}x)"
total=0
declare -A part
for f in index.html vormel.js vormel.wasm vormel.data service-worker.js manifest.webmanifest; do
  size=$(brotli -q 11 -c "$W/site/$f" | wc -c)
  part[$f]=$size
  printf '  %-22s %9d bytes brotli (%d raw)\n' "$f" "$size" "$(stat -c %s "$W/site/$f")"
  total=$((total + size))
done
echo "download, the game (page, script, program, data, worker, manifest): $total bytes brotli"
echo "  and the icons, fetched on install: $(cat "$W"/site/icon-*.png | wc -c) bytes"
echo "  the packed content by folder (each alone, brotli):"
for d in content/*/ "$W/fonts/"; do
  [ "$d" = content/sources/ ] && continue
  printf '    %-20s %9d bytes\n' "$(basename "$d")" "$(tar cf - -C "$(dirname "$d")" "$(basename "$d")" | brotli -q 11 -c | wc -c)"
done
mb() { awk -v b="$1" 'BEGIN { printf "%.4f", b / 1e6 }'; }
cat > "$W/web-figures.json" <<JSON
{
  "context": { "executable": "tools/web/measure.sh" },
  "benchmarks": [
    { "name": "WebDownloadSize", "run_name": "WebDownloadSize", "run_type": "iteration", "iterations": 1,
      "real_time": 0, "cpu_time": 0, "time_unit": "ms", "download_mb": $(mb $total),
      "program_mb": $(mb "${part[vormel.wasm]}"), "data_mb": $(mb "${part[vormel.data]}"),
      "script_mb": $(mb "${part[vormel.js]}") },
    { "name": "WebStepRatio", "run_name": "WebStepRatio", "run_type": "iteration", "iterations": 1,
      "real_time": 0, "cpu_time": 0, "time_unit": "ms", "ratio": $ratio, "native_s": $native, "wasm_s": $wasm }
  ]
}
JSON
if [ -x "$B/vormel_bench_report" ]; then
  "$B/vormel_bench_report" bench/goals.json "$W/web-figures.json" "$W/web-report.md" >/dev/null &&
    echo "figures against their goals: $W/web-report.md"
fi
