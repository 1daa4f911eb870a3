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

# Memory. What grows in a long run is not libFuzzer's corpus but the sanitizer's store of
# allocation stacks: Qt's libraries keep no frame pointers, so the fast unwinder walks
# stale stack words through their frames and nearly every allocation records a stack of
# its own (6 million stacks, 340 MB, in 150 s of fuzz_ip_address; 1.7 GB in 25 minutes).
# While fuzzing, an allocation records only the function that made it, which keeps the
# store to one entry per call site; an input that fails is then run once more with whole
# stacks for the report. With that, a target stays at its quarantine and corpus (about
# 600 MB), and the limits below stand for the code under test alone: more than
# rss_limit_mb live, or one allocation above malloc_limit_mb (the largest decode the
# gallery allows is 256 MB), fails the run as out of memory, as a leak fails it at the
# end of an input.
sanitizer_options="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0" # see test.sh
export ASAN_OPTIONS="$sanitizer_options:malloc_context_size=2"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer # reports name file and line
rss_limit_mb=2048
malloc_limit_mb=1024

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
  touch "$log.start"
  if "$root/tests/run-in-netns.sh" "$binary" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb="$rss_limit_mb" -malloc_limit_mb="$malloc_limit_mb" \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$learned" "$root/fuzz/corpus/$target" \
       >"$log" 2>&1; then
    summary+=("$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n1)")
  else
    failed+=("$target")
    tail -n 60 "$log" >&2
    # The input once more, with whole allocation stacks (the careful unwinder reads
    # through Qt's frames too). Memory that grew over many inputs shows in no one input.
    input=$(find "$artifacts" -type f -newer "$log.start" -printf '%T@ %p\n' | sort -n | tail -n1 | cut -d' ' -f2-)
    if [ -n "$input" ]; then
      echo "== $target: $(basename "$input") again, with whole stacks" >&2
      ASAN_OPTIONS="$sanitizer_options:fast_unwind_on_malloc=0" "$root/tests/run-in-netns.sh" "$binary" \
        -rss_limit_mb="$rss_limit_mb" -malloc_limit_mb="$malloc_limit_mb" "$input" \
        >"$log.replay" 2>&1 || true
      tail -n 80 "$log.replay" >&2
    fi
    echo "!! $target failed; the input is in $artifacts/ (keep it as fuzz/corpus/$target/regression-<what>)" >&2
  fi
done

printf '%s\n' "${summary[@]}" >&2
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
