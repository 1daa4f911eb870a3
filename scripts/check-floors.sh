#!/usr/bin/env bash
# Fails when a floor includes a header of a floor it does not build on (the allowed
# floors follow the link lists of the floors' CMakeLists.txt), and when the sub-folders
# of the floors include each other in a cycle (net/server -> net/routes -> net/server),
# and when a product file declares outside namespace Glintpane.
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

# Every declaration of a product file is in namespace Glintpane; main() stays global.
wrapped="core i18n net capture ui app"
for floor in $wrapped; do
  while IFS= read -r file; do
    grep -qE '^int main\(' "$file" && continue
    grep -qx 'namespace Glintpane {' "$file" || { echo "$file: declares outside namespace Glintpane"; status=1; }
  done < <(find "$floor" -name '*.h' -o -name '*.cpp')
done

# Includes come before the namespace opens: a header included inside it would declare
# its own names (the standard library's too) inside Glintpane, and a file that is first
# to include it there breaks every later includer.
for floor in $wrapped; do
  while IFS= read -r found; do
    echo "$found: includes inside namespace Glintpane"
    status=1
  done < <(find "$floor" \( -name '*.h' -o -name '*.cpp' \) -exec awk '
      /^namespace Glintpane \{$/ { inside = 1 }
      /^} \/\/ namespace Glintpane/ { inside = 0 }
      inside && /^[[:space:]]*#[[:space:]]*include/ { print FILENAME ":" FNR }' {} +)
done

# Every include from one folder into another is an edge "from to" (the folders a file
# and the header it includes sit in); tsort names the folders of a cycle when there is one.
edges=$(for floor in $floors; do
  grep -rnoE '^\s*#\s*include\s*"[a-z0-9_]+/[a-z0-9_/]+\.h"' "$floor" --include='*.h' --include='*.cpp' || true
done | sed -E 's|^(.*)/[^/:]*:[0-9]+:[^"]*"(.*)/[^/]*"$|\1 \2|' | awk '$1 != $2' | sort -u)
cycle=$({ tsort <<<"$edges" 2>&1 >/dev/null || true; } | sed -n 's/^tsort: \([a-z0-9_/]*\)$/\1/p' | sort -u)
if [ -n "$cycle" ]; then
  echo "these folders include each other in a cycle:"
  while read -r from to; do
    if grep -qx "$from" <<<"$cycle" && grep -qx "$to" <<<"$cycle"; then
      echo "  $from includes from $to: $(grep -rlE "#\s*include\s*\"$to/[a-z0-9_]+\.h\"" "$from" --include='*.h' --include='*.cpp' | tr '\n' ' ')"
    fi
  done <<<"$edges"
  status=1
fi
exit $status
