#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# every test headless, the data layer's and the business rules' also on a throwaway PostgreSQL
# server (tests/pgserver.sh). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEV_SANITIZE=ON -DTEV_WERROR=ON >/dev/null
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
# A throwaway PostgreSQL server for the tests of the second engine, stopped however the run ends.
pgdir=$(mktemp -d /tmp/tevpg.XXXXXX)
pgserver="$(pwd)/tests/pgserver.sh"
trap '"$pgserver" stop "$pgdir"' EXIT
TEV_TEST_SERVER=$("$pgserver" start "$pgdir")
export TEV_TEST_SERVER
# Its folder, for the tests that stop it and start it again.
export TEV_TEST_SERVER_DIR="$pgdir"
cd build/test
ctest --output-on-failure -j2 --timeout 300
