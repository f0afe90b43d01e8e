#!/bin/bash
# Builds the fuzz targets with Debian's clang, AddressSanitizer and UBSan in
# build-fuzz/ and runs each for the given number of seconds (default 60):
#   bash scripts/fuzz.sh [seconds] [target...]     targets: script picture cache_index entry_text update_info
# Each target grows its own working corpus from the seeds in tests/fuzz/corpus.
# An input that crashes, hangs (10 s) or blows up (2 GB) lands in
# build-fuzz/artifacts/<target>/; copy it into tests/fuzz/regressions/<target>/
# so that the regression test runs it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script picture cache_index entry_text update_info)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j8 $(printf -- '--target fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    artifacts=build-fuzz/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    echo "== fuzz_$target for ${seconds}s"
    if ! build-fuzz/bin/fuzz_$target "$corpus" tests/fuzz/corpus/$target \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 2>&1 | tail -n 25; then
        failed=1
    fi
    if compgen -G "$artifacts/*" >/dev/null; then
        echo "fuzz_$target found inputs to keep in tests/fuzz/regressions/$target/:"
        ls -l "$artifacts"
        failed=1
    fi
done
exit $failed
