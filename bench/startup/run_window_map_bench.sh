#!/usr/bin/env bash
# Start-up on a desktop of its own (Xvfb + openbox): Vantreo against the
# smallest Qt window.   run_window_map_bench.sh BUILD_DIR [--runs N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run_window_map_bench.sh BUILD_DIR [--runs N]}" && pwd)
shift
exec "$here/../../tests/desktop/with_desktop.sh" /usr/bin/python3 "$here/window_map_bench.py" "$@" \
  "$build/bin/vantreo" "$build/bench/startup_bare_window"
