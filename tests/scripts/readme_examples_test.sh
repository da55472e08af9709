#!/usr/bin/env bash
# The quor-batch examples of the README run as written on a copy of the demonstration folder,
# with the programs of the build, and make the files they say.
#   readme_examples_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The indented lines of the section, continuation lines and all.
awk '/^## Folders from the command line/ { inside = 1; next }
     /^## / { inside = 0 }
     inside && /^    / { print substr($0, 5) }' "$source_dir/README.md" >"$work/examples.sh"
count=$(grep -c '^quor-batch ' "$work/examples.sh" || true)
if ((count < 6)); then
  echo "FAIL: only $count quor-batch examples found in the README" >&2
  exit 1
fi

cp "$build_dir/DEMO.DAT" "$work/DEMO.DAT"
cd "$work"
if ! PATH=$build_dir:$PATH bash -euo pipefail examples.sh >output 2>&1; then
  echo "FAIL: the README examples do not run as written:" >&2
  cat output >&2
  exit 1
fi
for pdf in formular.pdf dezember-1.pdf dezember-2.pdf; do
  [[ "$(head -c 5 "$pdf" 2>/dev/null)" == "%PDF-" ]] || { echo "FAIL: no $pdf" >&2; exit 1; }
done
[[ -s vorlagen.csv ]] || { echo "FAIL: no vorlagen.csv" >&2; exit 1; }
"$build_dir/quor-batch" check NEU.DAT >/dev/null || { echo "FAIL: NEU.DAT is not ok" >&2; exit 1; }
[[ "$("$build_dir/quor-batch" list NEU.DAT | wc -l)" == "$("$build_dir/quor-batch" list DEMO.DAT | wc -l)" ]] ||
  { echo "FAIL: NEU.DAT did not get every template" >&2; exit 1; }
echo "ok: $count examples"
