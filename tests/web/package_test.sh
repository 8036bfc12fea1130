#!/bin/sh
# The web zip is the same bytes when made twice from one build, the second time after
# every file of the site was touched and under another umask; and it holds the site.
# usage: package_test.sh SOURCE_DIR WEB_BUILD_DIR
set -eu
source=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
first=$(umask 077 && "$source/scripts/package-web" "$build" | tail -n 1)
cp "$first" "$scratch/first.zip"
find "$build/site" -exec touch {} +
second=$(umask 002 && "$source/scripts/package-web" "$build" | tail -n 1)
cmp "$scratch/first.zip" "$second"
for file in index.html bingo.js bingo.wasm sw.js manifest.webmanifest; do
  unzip -l "$second" | grep -q "/$file\$" || { echo "the zip has no $file"; exit 1; }
done
echo "the web zip: the same $(stat -c %s "$second") bytes twice"
