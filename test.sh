#!/usr/bin/env bash
# Installs what is missing, builds in Release and with ASan+UBSan, runs every
# ctest label (under Xvfb for the gl and e2e ones) and runs each fuzz target
# for a bounded time. Exits non-zero on any failure.
#   FUZZ_SECONDS=N   time per fuzz target (default 30; 0 skips fuzzing)
#   JOBS=N           build and test parallelism (default: all cores)
set -uo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}

./scripts/install-deps.sh || { echo "test.sh: installing dependencies failed" >&2; exit 1; }

status=0
passed=0
failed=0

configure_and_build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$JOBS"
}

run_ctest() { # dir
  local dir=$1 log
  log=$(mktemp)
  # One X server for the whole run; unit tests do not care that it is there.
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" -j "$JOBS" --output-on-failure 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local nfail ntotal
    nfail=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    ntotal=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + ntotal - nfail))
    failed=$((failed + nfail))
  fi
  rm -f "$log"
  return "$rc"
}

mkdir -p build

# One format for the whole tree, checked with the Debian version the dependency
# script pins, so every machine agrees on what "formatted" means.
echo "== Format (clang-format-14)"
if git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format-14 --dry-run -Werror >build/format.log 2>&1; then
  echo "format: ok"; passed=$((passed + 1))
else
  grep -E '^[^ ].*: (error|warning):' build/format.log | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "test.sh: run clang-format-14 -i on the files above"; status=1; failed=$((failed + 1))
fi

echo "== Release build"
if configure_and_build build/release -DCMAKE_BUILD_TYPE=Release; then
  run_ctest build/release || status=1
else
  echo "test.sh: Release build failed"; status=1; failed=$((failed + 1))
fi

echo "== ASan+UBSan build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp}
if configure_and_build build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_SANITIZE=ON; then
  run_ctest build/asan || status=1
else
  echo "test.sh: sanitizer build failed"; status=1; failed=$((failed + 1))
fi

if [ "$FUZZ_SECONDS" != 0 ]; then
  echo "== Fuzz targets (${FUZZ_SECONDS}s each)"
  if configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_FUZZ=ON -DZM_TESTS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++; then
    targets=$(tr ';' ' ' < build/fuzz/fuzz-targets.txt 2>/dev/null || true)
    [ -n "$targets" ] || echo "no fuzz targets yet"
    for target in $targets; do
      corpus=build/fuzz/corpus/$target
      mkdir -p "$corpus"
      seeds=Tests/Fuzz/seeds/${target#fuzz_}
      dirs=("$corpus")
      [ -d "$seeds" ] && dirs+=("$seeds")
      if "build/fuzz/Tests/Fuzz/$target" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
          -artifact_prefix="build/fuzz/$target-" "${dirs[@]}" >"build/fuzz/$target.log" 2>&1; then
        echo "fuzz $target: ok ($(grep -Eo 'Done [0-9]+ runs' "build/fuzz/$target.log" | tail -n 1))"
        passed=$((passed + 1))
      else
        echo "fuzz $target: FAILED"; tail -n 40 "build/fuzz/$target.log"
        failed=$((failed + 1)); status=1
      fi
    done
  else
    echo "test.sh: fuzz build failed"; status=1; failed=$((failed + 1))
  fi
fi

echo
echo "test.sh: $passed passed, $failed failed"
exit $status
