#!/usr/bin/env bash
# A compile check of the Windows code paths, which no build on this machine compiles:
# every tracked *_windows.cpp and every other source with a Windows branch (Q_OS_WIN or
# _WIN32) is parsed and type-checked (-fsyntax-only) for a Windows target, against the
# MinGW-w64 system headers and this machine's Qt and QCoro headers. It catches calls
# that no longer match their declarations, missing includes and Windows API misuse; it
# does not link, does not run moc and does not check Qt's Windows-only headers (the Qt
# headers are the Linux build's, so only the parts shared by both platforms are seen).
#   check-windows.sh [files...]
set -euo pipefail
cd "$(dirname "$0")/.."

target=x86_64-w64-mingw32
gcc_version=$(ls "/usr/lib/gcc/$target" 2>/dev/null | grep -- '-posix$' | sort -V | tail -n1 || true)
if [ ! -f "/usr/$target/include/windows.h" ] || [ -z "$gcc_version" ]; then
  echo "check-windows.sh: the MinGW-w64 headers are missing (scripts/setup.sh installs them)" >&2
  exit 1
fi
cxx="/usr/lib/gcc/$target/$gcc_version/include/c++"

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <({ git ls-files '*_windows.cpp'; git grep -lE 'Q_OS_WIN|_WIN32' -- '*.cpp'; } | sort -u)
fi

qt=/usr/include/x86_64-linux-gnu/qt6
flags=(
  --target="$target" -std=c++20 -fsyntax-only -Wall -Wno-unknown-pragmas -Wno-ignored-attributes
  -D_WIN32_WINNT=0x0A00 -DUNICODE -D_UNICODE -DQT_NO_KEYWORDS -DGLINTPANE_VERSION='"0"'
  -nostdinc++ -isystem "$cxx" -isystem "$cxx/$target" -isystem "$cxx/backward"
  -isystem "/usr/$target/include"
  -I. -isystem "$qt" -isystem /usr/include/qcoro6 -isystem /usr/include/qcoro6/qcoro -isystem /usr/include/qcoro6/QCoro
)
for module in QtCore QtGui QtNetwork QtConcurrent QtQml QtQmlModels QtQmlIntegration QtQuick QtQuickControls2 QtWidgets QtDBus; do
  flags+=(-isystem "$qt/$module")
done

status=0
for file in "${files[@]}"; do
  if ! clang++-16 "${flags[@]}" "$file"; then
    echo "check-windows.sh: $file does not compile for Windows" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-windows.sh: ${#files[@]} files compile for Windows"
exit $status
