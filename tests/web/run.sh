#!/bin/sh
# The web version in headless Chromium: installs what is missing (Chromium,
# emscripten, the test's node packages), builds build-web/ and runs the test.
set -e
cd "$(dirname "$0")/../.."
scripts/deps.sh chromium
scripts/web.sh --build-only
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
exec node --test web_test.mjs
