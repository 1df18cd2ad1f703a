#!/usr/bin/env bash
# Fetches the plotting library that exported 3-D pages carry (app/assets/plotly), from the npm
# registry, and checks it against the pinned integrity before replacing the shipped copy:
#   scripts/fetch_plotly.sh
set -euo pipefail
cd "$(dirname "$0")/.."
version=2.35.2
integrity='sha512-oWDTf2kYOmTtEw3epeeSBdfH/H3OSktF0suST9oI6fIgKfbyd4MT7TPh8+CVzdHYllYon24Q0HI1hZjOnLqk6g=='
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "plotly.js-dist-min@$version" >/dev/null)
tarball="$work/plotly.js-dist-min-$version.tgz"
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$actual" != "$integrity" ]; then
  echo "integrity mismatch: $actual" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work"
cp "$work/package/plotly.min.js" "app/assets/plotly/plotly-$version.min.js"
cp "$work/package/LICENSE" app/assets/plotly/LICENSE
echo "app/assets/plotly/plotly-$version.min.js"
