#!/usr/bin/env bash
# Packs the Windows release: zemrik-VERSION/ with both programs, the data pack and README.txt, as
# DIST/zemrik-VERSION-windows-x64.zip. The same inputs give the same zip (fixed times and order).
#   packaging/windows/zip.sh BUILD-WINDOWS DATA DIST    (prints the zip's path)
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: packaging/windows/zip.sh BUILD-WINDOWS DATA DIST" >&2; exit 2; }
build=$1 data=$2 dist=$3
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "zip: no project version in $build/CMakeCache.txt" >&2; exit 1; }
for program in zemrik.exe zemrik-import.exe; do
    [ -f "$build/$program" ] || { echo "zip: $build/$program is missing" >&2; exit 1; }
done
[ -f "$data/tune.mp3" ] || { echo "zip: $data holds no data pack" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/zemrik-$version
mkdir -p "$folder"
cp "$build/zemrik.exe" "$build/zemrik-import.exe" "$folder/"
cp -r "$data" "$folder/data"
rm -f "$folder/data/.stamp"
# Windows line ends, so every editor shows the lines.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$here/README.txt" >"$folder/README.txt"
find "$folder" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +

mkdir -p "$dist"
zip_path=$(cd "$dist" && pwd)/zemrik-$version-windows-x64.zip
rm -f "$zip_path"
(cd "$stage" && find "zemrik-$version" -print | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$zip_path" -@)
echo "zip: wrote $zip_path ($(du -k "$zip_path" | cut -f1) kB)" >&2
echo "$zip_path"
