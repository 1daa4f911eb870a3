#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time inside a private network
# namespace:  fuzz.sh [seconds per target, default 60] [target...]
# Every run starts from the seeds and regression cases in fuzz/corpus/<target>/; what it
# learns stays in build-fuzz/corpus/<target>/. A crash, leak, hang or sanitizer report
# fails the script; the input that caused it is left in build-fuzz/artifacts/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}; [ $# -gt 0 ] && shift
"$root/scripts/setup.sh"
dir=$("$root/scripts/build.sh" fuzz | tail -n1)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0" # see test.sh
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer # reports name file and line

failed=()
summary=()
for target in "${targets[@]}"; do
  binary="$dir/fuzz/$target"
  [ -x "$binary" ] || { echo "no fuzz target $target" >&2; exit 2; }
  learned="$dir/corpus/$target"
  artifacts="$dir/artifacts/$target"
  log="$dir/logs/$target.log"
  mkdir -p "$learned" "$artifacts" "$(dirname "$log")"
  echo "== $target: ${seconds}s" >&2
  if "$root/tests/run-in-netns.sh" "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$learned" "$root/fuzz/corpus/$target" \
       >"$log" 2>&1; then
    summary+=("$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n1)")
  else
    failed+=("$target")
    tail -n 60 "$log" >&2
    echo "!! $target failed; the input is in $artifacts/ (keep it as fuzz/corpus/$target/regression-<what>)" >&2
  fi
done

printf '%s\n' "${summary[@]}" >&2
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
