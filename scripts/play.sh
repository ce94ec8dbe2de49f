#!/usr/bin/env bash
# Installs what is missing, builds mission-sim and plays a map.
# Usage: scripts/play.sh MAP [SCENARIO] [--quiet] [--resume-each-turn]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build --preset default --target mission-sim -j"$(nproc)" >/dev/null
exec "$root/build/default/mission-sim" play "$@"
