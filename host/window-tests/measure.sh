#!/bin/bash
# Measures the desktop host (not a test): launch to first render, cold and warm, against the
# same program showing an empty page in the same run, and the proportional memory of the
# program and its web processes when idle. Runs under Xvfb.
#   host/window-tests/measure.sh [path/to/ravn-generator] [rounds]
# The last lines are read by bench/footprint.bench.mjs:
#   median launch to first render: page N ms, empty page N ms, ratio R
#   idle memory: RSS N MB, PSS N MB in all
#   empty page idle memory: RSS N MB, PSS N MB in all
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=${1:-$HERE/../../build/bin/ravn-generator}
ROUNDS=${2:-5}
if [ -z "${RAVN_MEASURE_IN_X:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" env RAVN_MEASURE_IN_X=1 "$0" "$BIN" "$ROUNDS"
fi
WORK=$(mktemp -d /tmp/ravn-measure.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_CACHE_HOME=$WORK/home/.cache GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"

# Milliseconds from launch to the first render of the page (page) or of an empty page
# (empty: an address the asset table lacks, so only the not-found answer shows).
one_run() {
  local start end
  start=$(date +%s%3N)
  if [ "$1" = page ]; then
    end=$("$BIN" --test-script "$HERE/first-render.js" 2>/dev/null | awk '/first-render-epoch-ms/{print $2}')
  else
    end=$("$BIN" --test-script "$HERE/first-render-empty.js" --test-start /empty 2>/dev/null |
      awk '/first-render-epoch-ms/{print $2}')
  fi
  [ -n "$end" ] && echo $((end - start)) || echo fail
}
median() { printf '%s\n' "$@" | grep -v fail | sort -n | awk '{a[NR]=$1} END{print NR ? a[int((NR+1)/2)] : "fail"}'; }

# Cold: empty page cache for the program's files when the system allows it, fresh folders.
drop() { sync; echo 3 > /proc/sys/vm/drop_caches 2>/dev/null; }
drop && COLD_NOTE="page cache dropped" || COLD_NOTE="page cache not droppable here; fresh user folders only"
COLD_EMPTY=$(one_run empty)
drop
COLD_PAGE=$(one_run page)
echo "cold launch to first render: page $COLD_PAGE ms, empty page $COLD_EMPTY ms ($COLD_NOTE)"
# Warm: the two alternate, so a change of the machine's load falls on both alike.
PAGE=()
EMPTY=()
for _ in $(seq "$ROUNDS"); do
  EMPTY+=("$(one_run empty)")
  PAGE+=("$(one_run page)")
done
echo "warm launch to first render: page ${PAGE[*]} ms; empty page ${EMPTY[*]} ms"
MP=$(median "${PAGE[@]}")
ME=$(median "${EMPTY[@]}")
RATIO=$(awk -v p="$MP" -v e="$ME" 'BEGIN{ if (e > 0 && p > 0) printf "%.2f", p / e; else print "fail" }')
echo "median launch to first render: page $MP ms, empty page $ME ms, ratio $RATIO"

descendants() { local p; for p in $(pgrep -P "$1"); do echo "$p"; descendants "$p"; done; }
# Idle memory of the page and of the empty page, each launched the same way (test mode, a
# script that only waits) and read 6 s after launch. RSS counts shared libraries once per
# process; PSS shares them out, so its sum is fair.
idle_memory() {
  local label=$1 pid total=0 total_pss=0 p name rss pss
  shift
  "$BIN" --test-script "$HERE/idle-wait.js" "$@" >/dev/null 2>&1 &
  pid=$!
  sleep 6
  for p in $pid $(descendants $pid); do
    name=$(ps -o comm= -p "$p" 2>/dev/null) || continue
    rss=$(awk '/^Rss:/{print $2}' "/proc/$p/smaps_rollup" 2>/dev/null)
    pss=$(awk '/^Pss:/{print $2}' "/proc/$p/smaps_rollup" 2>/dev/null)
    [ -z "$rss" ] && continue
    total=$((total + rss))
    total_pss=$((total_pss + pss))
    printf '  %-18s RSS %4d MB  PSS %4d MB\n' "$name" $((rss / 1024)) $((pss / 1024))
  done
  echo "${label}idle memory: RSS $((total / 1024)) MB, PSS $((total_pss / 1024)) MB in all"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null
}
idle_memory "empty page " --test-start /empty
idle_memory ""
