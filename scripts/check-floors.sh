#!/usr/bin/env bash
# Fails when a floor includes a header of a floor it does not build on. The allowed
# floors follow the link lists of the floors' CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [core]="core"
  [i18n]="core i18n"
  [net]="core net"
  [capture]="core net capture"
  [ui]="core i18n net capture ui"
  [app]="core i18n net capture ui app"
)
floors="core i18n net capture ui app"

status=0
for floor in $floors; do
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    number=${rest%%:*}
    target=$(sed -E 's|^[^"]*"([a-z0-9_]+)/.*|\1|' <<<"${rest#*:}")
    case " $floors " in *" $target "*) ;; *) continue ;; esac
    case " ${allowed[$floor]} " in
      *" $target "*) ;;
      *) echo "$file:$number: the $floor floor includes from $target"; status=1 ;;
    esac
  done < <(grep -rnE '^\s*#\s*include\s*"[a-z0-9_]+/' "$floor" --include='*.h' --include='*.cpp' || true)
done
exit $status
