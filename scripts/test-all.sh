#!/usr/bin/env bash
# Installs what is missing, builds Vardel and runs every test once: the whole suite (core and GUI,
# the GUI on the offscreen platform) under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# optimised build with the benchmarks, whose core tests run again at full speed. Both builds treat
# warnings as errors; every tracked source must be as clang-format writes it, the folders must
# include each other in the order the architecture gives, and the core and the windows must pass
# the checks in .clang-tidy. Each step prints how long it took, so the slow ones are plain to see.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
step_name=""
step_started=$SECONDS
times=""
# Starts a step and notes how long the one before took.
step() {
    if [ -n "$step_name" ]; then
        times+="$(printf '%6d s  %s' $((SECONDS - step_started)) "$step_name")"$'\n'
    fi
    step_name=$1
    step_started=$SECONDS
    [ -n "$1" ] && echo "== $1"
    return 0
}

step "installing what is missing"
bash scripts/install-deps.sh

jobs=$(nproc)

# The ADIF export is read back by an independent parser from the npm registry where node is present.
# `npm ci` wipes and downloads node_modules, so it runs only when the installed parser is missing or
# not the version the lock file names.
adif_parser_matches_lock() {
    node -e '
        const lock = require("./tests/adif-check/package-lock.json").packages["node_modules/adif-parser-ts"];
        const installed = require("./tests/adif-check/node_modules/adif-parser-ts/package.json");
        process.exit(lock.version === installed.version ? 0 : 1);' >/dev/null 2>&1
}
if command -v npm >/dev/null 2>&1 && ! adif_parser_matches_lock; then
    npm ci --prefix tests/adif-check --no-audit --no-fund --loglevel=error >/dev/null 2>&1 ||
        echo "(adif-parser-ts could not be installed; the ADIF read-back test will be skipped)"
fi

step "formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

step "include order"
python3 scripts/check-include-order.py

# One sanitizer build serves every test: the GUI's programs are built and run under
# AddressSanitizer too (windows closing while a job runs are where memory faults hide), and the
# compile commands it writes are the ones clang-tidy reads.
step "building under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DVARDEL_SANITIZE=ON -DVARDEL_WERROR=ON -DVARDEL_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j "$jobs"

step "every test under the sanitizers"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks are looked for in the core, whose every allocation is ours; Qt and the font libraries keep
# caches for the life of a process that the leak checker would report from every window test.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L core
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 QT_QPA_PLATFORM=offscreen \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L gui

step "clang-tidy over the core and the windows"
run-clang-tidy -quiet -p build-sanitize -j "$jobs" '/src/(core|gui)/' >build-sanitize/clang-tidy.log 2>&1 ||
    { grep -E 'warning:|error:' build-sanitize/clang-tidy.log; echo "clang-tidy found problems"; exit 1; }

step "the optimised build and the benchmarks"
# The window tests ran under the sanitizers above; building them again here would be spent twice.
cmake -S . -B build -G Ninja -DVARDEL_WERROR=ON -DVARDEL_GUI_TESTS=OFF >/dev/null
cmake --build build -j "$jobs"

step ""
echo "== where the time went (the last step's time closes its own output)"
printf '%s' "$times"
printf '%6d s  %s\n' $((SECONDS - started)) "the whole test command so far"

# ctest's summary ends the output, so whoever reads it sees the count of tests run.
echo "== the core tests at full speed"
ctest --test-dir build --output-on-failure -j "$jobs" -L core
