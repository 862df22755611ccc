#!/usr/bin/env bash
# Installs what is missing, builds Vardel and runs every test: the core tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite (core and GUI,
# the GUI on the offscreen platform) through ctest, whose summary ends the output.
# Both builds treat warnings as errors; every tracked source must be as clang-format writes it,
# and the core must pass the checks in .clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."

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

echo "== formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DVARDEL_CORE_ONLY=ON -DVARDEL_SANITIZE=ON -DVARDEL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== clang-tidy over the core"
# The sanitizer build builds the core alone, so its compile commands are the core's.
run-clang-tidy -quiet -p build-sanitize -j "$jobs" '/src/core/' >build-sanitize/clang-tidy.log 2>&1 ||
    { grep -E 'warning:|error:' build-sanitize/clang-tidy.log; echo "clang-tidy found problems"; exit 1; }

echo "== every test"
cmake -S . -B build -G Ninja -DVARDEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
