#!/usr/bin/env bash
# Fails when the program or one of its libraries has a search path with an
# empty or relative entry: the dynamic linker reads such an entry as the
# current folder, so starting the program from a folder that holds a library
# of the same name would load that one. Entries are "$ORIGIN", "$ORIGIN/...",
# or absolute.
#   runpath_check.sh <program> <library folder>
set -euo pipefail
program="$1"
libdir="$2"
status=0
for file in "$program" "$libdir"/*.so*; do
  [ -f "$file" ] || continue
  path="$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')"
  [ -n "$path" ] || continue
  IFS=: read -r -a entries <<<"$path:"
  # The extra ":" keeps a trailing empty entry as one of the list's members.
  for entry in "${entries[@]}"; do
    case "$entry" in
      '$ORIGIN' | '$ORIGIN/'* | /*) ;;
      *) echo "$file: search path [$path] has the entry '$entry'" >&2; status=1; break ;;
    esac
  done
done
[ $status = 0 ] && echo "every search path names \$ORIGIN or an absolute folder"
exit $status
