#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it; every argument
# goes to the client (for example: -server host:9000 -insecure).
#
# With --sample first, no platform server is needed: it also builds the test
# server, starts it with its sample data on a free loopback port, points the
# client at it and stops it when the client exits (sign in as admin/admin).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sample=0
if [ "${1:-}" = "--sample" ]; then
  sample=1
  shift
fi
"$here/scripts/setup-deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_BENCH=OFF >/dev/null
client="$build/cmd/ui/zelmora-ui"
if [ "$sample" -eq 0 ]; then
  cmake --build "$build" -j"$(nproc)" --target zelmora-ui
  exec "$client" "$@"
fi

cmake --build "$build" -j"$(nproc)" --target zelmora-ui zelmora-testserver
run="$(mktemp -d)"
server_pid=""
client_pid=""
stop() {
  for pid in $client_pid $server_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$run"
}
trap stop EXIT
trap 'exit 143' INT TERM
"$build/tests/testserver/zelmora-testserver" -port 0 -control -1 >"$run/out" 2>"$run/err" &
server_pid=$!
addr=""
for _ in $(seq 1 100); do
  addr="$(sed -n 's/^listening on //p' "$run/out")"
  [ -n "$addr" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    cat "$run/err" >&2
    echo "run.sh: the sample server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$addr" ]; then
  echo "run.sh: the sample server did not report its address" >&2
  exit 1
fi
echo "Sample server on $addr; sign in as admin / admin." >&2
# In the background, so that a signal to this script also ends the client.
"$client" -server "$addr" -insecure "$@" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
exit "$status"
