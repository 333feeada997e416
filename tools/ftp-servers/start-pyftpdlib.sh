#!/usr/bin/env bash
# Starts pyftpdlib on a free loopback port: user "tester" (password in
# $STATE/password) with full rights on $STATE/root, and anonymous read-only.
# Usage: start-pyftpdlib.sh STATE_DIR
# PYFTPDLIB_READ_LIMIT=N makes it take uploads at N bytes a second, so a
# test can be sure that a transfer is still running.
set -euo pipefail
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/tls-cert.sh"
state=$(realpath -m "$1")
fresh_state "$state"
mkdir -p "$state/root"
echo "tester" > "$state/user"
echo "secret-$RANDOM" > "$state/password"
port=$(free_port)
echo "$port" > "$state/port"
echo "$state/root/" > "$state/home"
echo "/" > "$state/remote"
[ -n "${PYFTPDLIB_TLS:-}" ] && make_certificate "$state"
"$PYTHON" -c '
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
import os
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
state, port = sys.argv[1], int(sys.argv[2])
logging.basicConfig(filename=state + "/server.log", level=logging.INFO)
auth = DummyAuthorizer()
auth.add_user(open(state + "/user").read().strip(), open(state + "/password").read().strip(),
              state + "/root", perm="elradfmwMT")
auth.add_anonymous(state + "/root")
handler = FTPHandler
if os.path.exists(state + "/cert.pem"):
    from pyftpdlib.handlers import TLS_FTPHandler
    handler = TLS_FTPHandler
    handler.certfile = state + "/cert.pem"
    handler.keyfile = state + "/key.pem"
    handler.tls_control_required = True
    handler.tls_data_required = True
handler.authorizer = auth
read_limit = int(os.environ.get("PYFTPDLIB_READ_LIMIT", "0"))
if read_limit:
    from pyftpdlib.handlers import ThrottledDTPHandler
    ThrottledDTPHandler.read_limit = read_limit
    handler.dtp_handler = ThrottledDTPHandler
handler.permit_foreign_addresses = False
FTPServer(("127.0.0.1", port), handler).serve_forever()
' "$state" "$port" >"$state/stdout.log" 2>&1 &
echo $! > "$state/pid"
if ! wait_for_port "$port"; then
  echo "pyftpdlib did not start; its log:" >&2
  cat "$state/stdout.log" "$state/server.log" >&2 || true
  exit 1
fi
echo "pyftpdlib listening on 127.0.0.1:$port (state $state)"
