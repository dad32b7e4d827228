#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice: in the
# normal build and under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

echo "=== format (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# Two private Dovecots for the POP3 client's integration tests, one in clear
# text and one requiring TLS, stopped on exit.
pop3_dir=$(mktemp -d) pop3_tls_dir=$(mktemp -d)
stop_pop3() {
  local d
  for d in "$pop3_dir" "$pop3_tls_dir"; do
    bash scripts/dovecot-test-server.sh stop "$d"
    rm -rf "$d"
  done
}
trap stop_pop3 EXIT
bash scripts/dovecot-test-server.sh start "$pop3_dir" >/dev/null
bash scripts/dovecot-test-server.sh start-tls "$pop3_tls_dir" >/dev/null
set -a; . "$pop3_dir/env"; . "$pop3_tls_dir/env"; set +a
# The client's TLS tests trust each certificate fault to be the only one.
echo "=== TLS test server"
python3 tests/scripts/dovecot_tls_test.py

jobs=$(nproc)
for preset in dev asan; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
bash scripts/fuzz.sh
