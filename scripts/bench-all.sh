#!/usr/bin/env bash
# Runs every benchmark at the sizes the speed goals name and prints one table: figure, goal, and
# the figure as a share of its goal (above 1.00 misses it). Times are wall-clock medians where a
# benchmark repeats. The bench logs are generated on first use into bench-data/
# (VARDEL_BENCH_DATA to put them elsewhere); the first run spends some minutes making them.
#
#   scripts/bench-all.sh [BUILD_DIR]      (default: build-bench, an optimised build made here)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-bench}
export VARDEL_BENCH_DATA=${VARDEL_BENCH_DATA:-$root/bench-data}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The goals, one a line: figure | goal | unit | where the figure comes from.
# Sources: "RUN NAME" is the median wall time in ms of benchmark NAME in RUN's JSON output (NAME
# may end in ":COUNTER" for one of its counters); "RUN /REGEX/" the number REGEX captures in RUN's
# text output; "A / B" one source divided by another. A goal of "-" shows a figure beside the
# others without one; a source of "-" names a goal nothing measures yet.
read -r -d '' goals <<'GOALS' || true
ADI import 100k, 15 fields (core; must not get slower)  | -     | ms | adi BM_ImportAdi/100000/0
ADI import 100k, 40 fields (core)                       | 2000  | ms | adi BM_ImportAdi/100000/1
ADI import 1M, 40 fields (core)                         | 15000 | ms | adi BM_ImportAdi/1000000/1
ADI import 100k, no COUNTRY, entities left (core)       | -     | ms | adi BM_ImportAdiWorkingOutEntities/100000/0
ADI import 100k, no COUNTRY, entities worked out (core) | -     | ms | adi BM_ImportAdiWorkingOutEntities/100000/1
start-up 1M with 12 kept fields / without               | 2.0   | x  | kept BM_StartUp/1000000/1 / kept BM_StartUp/1000000/0
ADIF 3 export 1M, 12 kept fields                        | 3000  | ms | kept BM_ExportAdif3/1000000/1
server log start-up, 100k                               | 2000  | ms | server BM_ServerLogStartUp/100000
contact seen at another station (median)                | 200   | ms | server BM_SeenAtAnotherStation:median_ms
awards first count, plain 1M                            | 300   | ms | awards BM_AwardsFromMemory/1000000/0
awards first count, varied 1M                           | 300   | ms | awards BM_AwardsFromMemory/1000000/1
awards updated after one save, plain 1M                 | 20    | ms | awards BM_AwardsAfterOneSave/1000000/0
awards updated after one save, varied 1M                | 20    | ms | awards BM_AwardsAfterOneSave/1000000/1
statistics first count, plain 1M                        | 500   | ms | awards BM_StatisticsFromMemory/1000000/0
statistics first count, varied 1M                       | 500   | ms | awards BM_StatisticsFromMemory/1000000/1
map redrawn, whole world                                | 50    | ms | map BM_MapRedrawWholeWorld
map redrawn, zoomed with grid squares                   | 50    | ms | map BM_MapRedrawZoomedWithSquares
LoTW report of 100k confirmations matched               | 2000  | ms | -
ADI import through the window / core, 100k              | 1.2   | x  | window-100k /through the window \d+ ms \(([\d.]+) times\)/
ADI import through the window / core, 1M                | 1.2   | x  | window-1M /through the window \d+ ms \(([\d.]+) times\)/
ADI import 1M, 15 fields (core)                         | 6000  | ms | adi BM_ImportAdi/1000000/0
XML import 1M (core)                                    | 6000  | ms | interchange BM_ImportXml/1000000
sqlite3 inserting the same rows, 1M (floor)            | -     | ms | adi BM_SqliteInsertFloor/1000000/0
ADI import 100k / sqlite3 inserting the same rows       | 1.2   | x  | adi BM_ImportAdi/100000/0 / adi BM_SqliteInsertFloor/100000/0
ADI import 1M / sqlite3 inserting the same rows         | 1.2   | x  | adi BM_ImportAdi/1000000/0 / adi BM_SqliteInsertFloor/1000000/0
start-up, plain 1M log                                  | 1000  | ms | typing-plain /start-up to a filled, shown window: (\d+) ms/
sqlite3 shell reading every row, varied 1M (floor)      | -     | ms | floor-varied /(\d+)/
start-up / floor, varied 1M                             | 1.3   | x  | typing-varied /start-up to a filled, shown window: (\d+) ms/ / floor-varied /(\d+)/
resident after start-up, varied 1M                      | 150   | MB | typing-varied /resident after start-up: (\d+) MB/
first keystroke after a save, plain 1M (core)           | 10    | ms | aids BM_FirstKeystrokeAfterSave/1000000/0
first keystroke after a save, varied 1M (core)          | 10    | ms | aids BM_FirstKeystrokeAfterSave/1000000/1
index ready after importing 100k into plain 1M          | 300   | ms | aids BM_IndexAfterImport/1000000/0
index ready after importing 100k into varied 1M         | 300   | ms | aids BM_IndexAfterImport/1000000/1
ADIF export 1M, on one thread                           | -     | ms | interchange BM_ExportAdif/1000000
XML export 1M, on one thread                            | -     | ms | interchange BM_ExportXml/1000000
ADIF export 1M, read in slices, written by a worker     | 2000  | ms | interchange BM_ExportAdifInSlices/1000000
XML export 1M, read in slices, written by a worker      | 3000  | ms | interchange BM_ExportXmlInSlices/1000000
ADIF export 1M through the window                       | 2000  | ms | export-adif /through the window (\d+) ms/
XML export 1M through the window                        | 3000  | ms | export-xml /through the window (\d+) ms/
window's longest gap during the ADIF export 1M          | 50    | ms | export-adif /longest gap between event-loop turns (\d+) ms/
window's longest gap during the XML export 1M           | 50    | ms | export-xml /longest gap between event-loop turns (\d+) ms/
keystroke in the callsign field, plain 1M (core)        | 5     | ms | aids BM_Keystroke/1000000/0
keystroke in the callsign field, varied 1M (core)       | 5     | ms | aids BM_Keystroke/1000000/1
answer to a decoded CQ, 1M                              | 50    | ms | decode BM_AnswerDecode/1000000
first decode answered after an edit, 1M                 | 50    | ms | decode BM_FirstDecodeAfterEdit/1000000
search from memory, everything, 1M                      | -     | ms | list BM_MemorySearch/1000000/0
add many, 100k typed lines                              | -     | ms | addmany BM_AddManyBatched/100000
GOALS

cmake -S . -B "$build" -G Ninja -DVARDEL_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target vardel_make_log vardel_logging_aids_bench \
    vardel_interchange_bench vardel_adif_import_bench vardel_import_window_bench vardel_typing_bench \
    vardel_logbook_bench vardel_list_bench vardel_kept_fields_bench vardel_awards_bench vardel_map_bench \
    vardel_decode_answer_bench vardel_server_log_bench vardel_export_window_bench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
started=$(date +%s)
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
echo "running the benchmarks (results in $out while they run)..." >&2

# Each benchmark makes the bench logs it needs before it times anything. A benchmark that fails
# leaves its rows empty ("n/a") rather than stopping the others.
run_json() { # NAME PROGRAM [ARGS...]
    local name=$1 program=$2
    shift 2
    echo "  $name" >&2
    (cd "$out" && "$root/$build/bench/$program" "$@" --benchmark_format=json >"$out/$name.json" 2>"$out/$name.err") ||
        echo "  $name failed: $(tail -n 1 "$out/$name.err")" >&2
}
run_text() { # NAME PROGRAM [ARGS...]
    local name=$1 program=$2
    shift 2
    echo "  $name" >&2
    (cd "$out" && "$root/$build/bench/$program" "$@" >"$out/$name.txt" 2>"$out/$name.err") ||
        echo "  $name failed: $(tail -n 1 "$out/$name.err")" >&2
}
run_json aids vardel_logging_aids_bench --benchmark_filter='BM_(Keystroke|FirstKeystrokeAfterSave|IndexAfterImport)/1000000/'
run_json awards vardel_awards_bench --benchmark_filter='BM_(AwardsFromMemory|AwardsAfterOneSave|StatisticsFromMemory)/1000000/'
run_json map vardel_map_bench
run_json decode vardel_decode_answer_bench --benchmark_filter='BM_(AnswerDecode|FirstDecodeAfterEdit)/1000000'
run_json list vardel_list_bench --benchmark_filter='BM_MemorySearch/1000000/0'
run_json interchange vardel_interchange_bench
run_json adi vardel_adif_import_bench --benchmark_filter='BM_(ImportAdi|ImportAdiWorkingOutEntities|SqliteInsertFloor)/'
run_json kept vardel_kept_fields_bench
run_json addmany vardel_logbook_bench
run_json server vardel_server_log_bench
run_text window-100k vardel_import_window_bench 100000
run_text window-1M vardel_import_window_bench 1000000
run_text export-adif vardel_export_window_bench 1000000 adif
run_text export-xml vardel_export_window_bench 1000000 xml
run_text typing-plain vardel_typing_bench 1000000 3
run_text typing-varied vardel_typing_bench --varied 1000000 3

# The floor of start-up: the sqlite3 shell reading every row of the same log, best of three.
if command -v sqlite3 >/dev/null 2>&1 && [ -f "$VARDEL_BENCH_DATA/log-varied-1000000.Zep" ]; then
    best=""
    for _ in 1 2 3; do
        start=$(date +%s%N)
        sqlite3 "$VARDEL_BENCH_DATA/log-varied-1000000.Zep" 'SELECT * FROM vardel' >/dev/null
        ms=$((($(date +%s%N) - start) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best" >"$out/floor-varied.txt"
else
    echo "  (no sqlite3 shell or no varied log: no floor for start-up)" >&2
fi

python3 - "$out" "$goals" <<'PY'
import json, pathlib, re, sys

out = pathlib.Path(sys.argv[1])

def from_json(run, name):
    path = out / f"{run}.json"
    if not path.exists() or path.stat().st_size == 0:
        return None
    try:
        data = json.loads(path.read_text())
    except json.JSONDecodeError:
        return None
    name, _, counter = name.partition(":")
    found = [b for b in data.get("benchmarks", [])
             if b.get("run_name", b["name"]) == name or b.get("run_name", b["name"]).startswith(name + "/")]
    # Repeated: the median of the repetitions; else the one run.
    medians = [b for b in found if b.get("aggregate_name") == "median"]
    runs = medians or [b for b in found if b.get("run_type", "iteration") == "iteration"]
    if not runs:
        return None
    b = runs[0]
    if counter:
        return b.get(counter)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale

def from_text(run, pattern):
    path = out / f"{run}.txt"
    if not path.exists():
        return None
    m = re.search(pattern, path.read_text())
    return float(m.group(1)) if m else None

def figure(source):
    source = source.strip()
    if source == "-":
        return None
    # "A / B" where A and B are sources; a regex may hold " / " itself only inside its slashes.
    parts = re.split(r"\s+/\s+(?=[\w-]+\s)", source)
    if len(parts) == 2:
        a, b = figure(parts[0]), figure(parts[1])
        return a / b if a is not None and b else None
    run, _, what = source.partition(" ")
    what = what.strip()
    if what.startswith("/") and what.endswith("/"):
        return from_text(run, what[1:-1])
    return from_json(run, what)

print(f"{'figure':<56} {'value':>10} {'goal':>9} {'ratio':>6}")
for line in sys.argv[2].splitlines():
    if not line.strip():
        continue
    name, goal, unit, source = (field.strip() for field in line.split("|", 3))
    value = figure(source)
    goal_value = None if goal == "-" else float(goal)
    if value is None:
        shown = "not built" if source == "-" else "n/a"
    else:
        digits = 0 if value >= 100 else 2 if value >= 1 else 3
        shown = f"{value:.{digits}f} {unit}"
    goal_text = "" if goal_value is None else f"{goal} {unit}"
    ratio = "" if goal_value is None or value is None else f"{value / goal_value:.2f}"
    print(f"{name:<56} {shown:>10} {goal_text:>9} {ratio:>6}")
PY
took=$(($(date +%s) - started))
# Wall-clock figures count whatever else the machine ran meanwhile: the load says how much.
echo "(the run took $((took / 60)) min $((took % 60)) s on $(nproc) cores; load average $load_at_start at the start," \
    "$(cut -d' ' -f1-3 /proc/loadavg) at the end)"
