#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) in
# build-fuzz/ and runs each for SECONDS, one after the other.
#   bash fuzz/run.sh SECONDS [TARGET...]     (targets default to all *_fuzz)
# A crash stops that target and leaves crash-* in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: bash fuzz/run.sh SECONDS [TARGET...]}
shift
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DTAGLOOM2_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
  seed="fuzz/corpus/${t%_fuzz}"
  work="$build/corpus/${t%_fuzz}"
  mkdir -p "$work"
  [ -d "$seed" ] && cp -n "$seed"/* "$work"/ 2>/dev/null || true
  echo "== $t for ${seconds}s"
  "$build/$t" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 "$work" 2>"$build/$t.log" || status=1
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY' "$build/$t.log" || true
done
exit $status
