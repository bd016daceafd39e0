#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the game on the bundled demo data.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"
if [ ! -x build/release/Source/hobrack2 ]; then
  echo "play.sh: the game is not built yet (only the engine libraries exist)." >&2
  exit 1
fi
exec build/release/Source/hobrack2 --data_path "$PWD/Data" "$@"
