#!/usr/bin/env bash
# Two builds of one commit give the same package, byte for byte. On a difference it names what
# differs: the archive members, the file list (names, modes, times) or the files themselves.
#   compare-packages.sh FIRST.deb SECOND.deb
set -euo pipefail
[[ $# -eq 2 && -f "$1" && -f "$2" ]] || { echo "usage: $0 FIRST.deb SECOND.deb" >&2; exit 2; }
if cmp -s "$1" "$2"; then
  echo "package: two builds give the same bytes ($(sha256sum <"$1" | cut -c1-16)...)"
  exit 0
fi
echo "FAILED: two builds of the same commit give different packages" >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in 1 2; do
  deb=$1
  [[ $i == 2 ]] && deb=$2
  ar tv "$deb" >"$work/members$i"
  dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - >"$work/control$i"
  dpkg-deb --fsys-tarfile "$deb" | tar -tvf - --full-time >"$work/files$i"
  mkdir -p "$work/root$i"
  dpkg-deb -R "$deb" "$work/root$i"
done
diff "$work/members1" "$work/members2" >&2 || true
diff "$work/control1" "$work/control2" >&2 || true
diff "$work/files1" "$work/files2" >&2 || true
diff -r "$work/root1" "$work/root2" >&2 || true
exit 1
