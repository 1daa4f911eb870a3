#!/usr/bin/env bash
# Installs what is missing, builds, and starts Glintpane:  run-app.sh [app arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir=$("$root/scripts/build.sh" release | tail -n1)
exec "$dir/app/glintpane" "$@"
