#!/usr/bin/env bash
# Runs every benchmark at the sizes the speed goals name and prints one table: figure, goal, and
# the figure as a share of its goal (above 1.00 misses it). Figures are medians where the benchmark
# repeats; the whole run takes several minutes and the bench logs are generated on first use into
# bench-data/ (VARDEL_BENCH_DATA to put them elsewhere).
#
#   scripts/bench-all.sh [BUILD_DIR]      (default: build-bench, an optimised build made here)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-bench}
export VARDEL_BENCH_DATA=${VARDEL_BENCH_DATA:-$root/bench-data}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -G Ninja -DVARDEL_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target vardel_make_log vardel_logging_aids_bench \
    vardel_interchange_bench vardel_adif_import_bench vardel_import_window_bench vardel_typing_bench \
    vardel_logbook_bench vardel_list_bench vardel_kept_fields_bench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "running the benchmarks (results in $out while they run)..." >&2

# Each benchmark makes the bench logs it needs before it times anything.
run_json() { # NAME PROGRAM [ARGS...]
    local name=$1
    shift
    (cd "$out" && "$root/$build/$1" "${@:2}" --benchmark_format=json >"$out/$name.json" 2>/dev/null)
}
run_json aids vardel_logging_aids_bench --benchmark_filter='Keystroke|IndexAfterImport|RebuildWorkedBefore'
run_json interchange vardel_interchange_bench --benchmark_filter='/1000000'
run_json adi vardel_adif_import_bench --benchmark_filter='BM_ImportAdi/100000/1|/1000000'
run_json kept vardel_kept_fields_bench
run_json addmany vardel_logbook_bench
"$build/vardel_import_window_bench" 100000 >"$out/window-100k.txt"
"$build/vardel_import_window_bench" 1000000 >"$out/window-1M.txt"
"$build/vardel_typing_bench" 1000000 3 >"$out/typing-plain.txt"
"$build/vardel_typing_bench" --varied 1000000 3 >"$out/typing-varied.txt"

# The floor of start-up: the sqlite3 shell reading every row of the same log.
floor_ms() {
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        sqlite3 "$1" 'SELECT * FROM vardel' >/dev/null
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}
if command -v sqlite3 >/dev/null 2>&1; then
    floor_ms "$VARDEL_BENCH_DATA/log-varied-1000000.Zep" >"$out/floor-varied.txt"
else
    echo "(the sqlite3 shell is not installed: no floor for start-up)" >&2
fi

python3 - "$out" <<'PY'
import json, pathlib, re, sys

out = pathlib.Path(sys.argv[1])
rows = []

def bench(file, name):
    path = out / f"{file}.json"
    if not path.exists() or path.stat().st_size == 0:
        return None
    data = json.loads(path.read_text())
    found = [b for b in data["benchmarks"] if b["name"].startswith(name)
             and b.get("aggregate_name", "median") == "median"]
    if not found:
        return None
    b = found[0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale

def text(file):
    path = out / f"{file}.txt"
    return path.read_text() if path.exists() else ""

def add(figure, value, goal, unit):
    rows.append((figure, value, goal, unit))

add("keystroke, plain 1M log (core: worked-before + partial)", bench("aids", "BM_Keystroke/1000000/0"), 5, "ms")
add("keystroke, varied 1M log (core)", bench("aids", "BM_Keystroke/1000000/1"), 5, "ms")
add("first keystroke after a save, plain 1M", bench("aids", "BM_FirstKeystrokeAfterSave/1000000/0"), 10, "ms")
add("first keystroke after a save, varied 1M", bench("aids", "BM_FirstKeystrokeAfterSave/1000000/1"), 10, "ms")
add("index ready after importing 100k into plain 1M", bench("aids", "BM_IndexAfterImport/1000000/0"), 300, "ms")
add("index ready after importing 100k into varied 1M", bench("aids", "BM_IndexAfterImport/1000000/1"), 300, "ms")
add("index built afresh, varied 1M (no goal)", bench("aids", "BM_RebuildWorkedBefore/1000000/1"), None, "ms")
add("ADIF export 1M", bench("interchange", "BM_ExportAdif/1000000"), 2000, "ms")
add("XML export 1M", bench("interchange", "BM_ExportXml/1000000"), 3000, "ms")
add("XML import 1M (core)", bench("interchange", "BM_ImportXml/1000000"), 6000, "ms")
add("ADI import 1M (core)", bench("adi", "BM_ImportAdi/1000000/0"), 6000, "ms")
add("ADI import 100k, 40 fields (core)", bench("adi", "BM_ImportAdi/100000/1"), 2000, "ms")
add("ADI import 1M, 40 fields (core)", bench("adi", "BM_ImportAdi/1000000/1"), 15000, "ms")
plain_start = bench("kept", "BM_StartUp/1000000/0")
kept_start = bench("kept", "BM_StartUp/1000000/1")
if plain_start and kept_start:
    add("start-up 1M with 12 kept fields / without", kept_start / plain_start, 2.0, "x")
add("ADIF 3 export 1M, 12 kept fields", bench("kept", "BM_ExportAdif3/1000000/1"), 3000, "ms")
add("add many, 100k lines (no goal)", bench("addmany", "BM_AddManyBatched/100000"), None, "ms")
for size in ("100k", "1M"):
    m = re.search(r"core import (\d+) ms, through the window (\d+) ms \(([\d.]+) times\)", text(f"window-{size}"))
    if m:
        add(f"ADI import through the window / core, {size}", float(m.group(3)), 1.2, "x")
for kind in ("plain", "varied"):
    t = text(f"typing-{kind}")
    m = re.search(r"start-up to a filled, shown window: (\d+) ms", t)
    r = re.search(r"resident after start-up: (\d+) MB", t)
    if kind == "plain" and m:
        add("start-up, plain 1M log", float(m.group(1)), 1000, "ms")
    if kind == "varied" and m and text("floor-varied").strip():
        floor = float(text("floor-varied"))
        add("sqlite3 shell reading every row, varied 1M (floor)", floor, None, "ms")
        add("start-up / floor, varied 1M", float(m.group(1)) / floor, 1.3, "x")
        add("start-up, varied 1M", float(m.group(1)), None, "ms")
    if r:
        add(f"resident after start-up, {kind} 1M", float(r.group(1)), 150 if kind == "varied" else None, "MB")

print(f"{'figure':<56} {'value':>10} {'goal':>8} {'ratio':>6}")
for figure, value, goal, unit in rows:
    shown = "n/a" if value is None else (f"{value:.2f}" if value < 100 else f"{value:.0f}") + f" {unit}"
    goal_text = "" if goal is None else f"{goal:g} {unit}"
    ratio = "" if goal is None or value is None else f"{value / goal:.2f}"
    print(f"{figure:<56} {shown:>10} {goal_text:>8} {ratio:>6}")
PY
