#!/bin/bash
# Measures the desktop host (not a test): launch to first render, cold and warm, and the
# resident memory of the program and its web processes when idle. Runs under Xvfb.
#   host/window-tests/measure.sh [path/to/ravn-generator]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=${1:-$HERE/../../build/bin/ravn-generator}
if [ -z "${RAVN_MEASURE_IN_X:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" env RAVN_MEASURE_IN_X=1 "$0" "$BIN"
fi
WORK=$(mktemp -d /tmp/ravn-measure.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_CACHE_HOME=$WORK/home/.cache GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"

one_run() {
  local start end
  start=$(date +%s%3N)
  end=$("$BIN" --test-script "$HERE/first-render.js" 2>/dev/null | awk '/first-render-epoch-ms/{print $2}')
  echo $((end - start))
}
# Cold: empty page cache for the program's files when the system allows it, fresh folders.
sync; echo 3 > /proc/sys/vm/drop_caches 2>/dev/null && COLD_NOTE="page cache dropped" || COLD_NOTE="page cache not droppable here; fresh user folders only"
echo "cold launch to first render: $(one_run) ms ($COLD_NOTE)"
WARM=()
for _ in 1 2 3 4 5; do WARM+=("$(one_run)"); done
echo "warm launch to first render: ${WARM[*]} ms"

"$BIN" >/dev/null 2>&1 &
PID=$!
sleep 6
descendants() { local p; for p in $(pgrep -P "$1"); do echo "$p"; descendants "$p"; done; }
# RSS counts shared libraries once per process; PSS shares them out, so its sum is fair.
TOTAL=0
TOTAL_PSS=0
for p in $PID $(descendants $PID); do
  name=$(ps -o comm= -p "$p" 2>/dev/null) || continue
  rss=$(awk '/^Rss:/{print $2}' "/proc/$p/smaps_rollup" 2>/dev/null)
  pss=$(awk '/^Pss:/{print $2}' "/proc/$p/smaps_rollup" 2>/dev/null)
  [ -z "$rss" ] && continue
  TOTAL=$((TOTAL + rss))
  TOTAL_PSS=$((TOTAL_PSS + pss))
  printf '  %-18s RSS %4d MB  PSS %4d MB\n' "$name" $((rss / 1024)) $((pss / 1024))
done
echo "idle memory: RSS $((TOTAL / 1024)) MB, PSS $((TOTAL_PSS / 1024)) MB in all"
kill -TERM $PID; wait $PID 2>/dev/null
