#!/bin/sh
# Packs the zip for Windows users from the folder that stage.sh fills, its
# entries in a fixed order and their times in UTC, with no extra fields.
# Usage: zip.sh <zip> <folder>
set -eu
zip=$1
stage=$2
# A zip that is whole or none.
rm -f "$zip" "$zip.new"
(cd "$stage" && TZ=UTC zip -q -X "$zip.new" Ralvesto.exe README.txt LICENSE.txt)
mv "$zip.new" "$zip"
