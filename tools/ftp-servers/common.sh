# Shared by the start and stop scripts: a state folder per server holds its
# configuration, its files, its pid and the port it listens on.
PYTHON=/usr/bin/python3

free_port() {
  "$PYTHON" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# Waits until something accepts on 127.0.0.1:$1 (at most 10 s).
wait_for_port() {
  "$PYTHON" - "$1" <<'PY'
import socket, sys, time
port = int(sys.argv[1])
deadline = time.time() + 10
while time.time() < deadline:
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        sys.exit(0)
    except OSError:
        time.sleep(0.1)
sys.exit(1)
PY
}

fresh_state() {
  local state=$1
  if [ -f "$state/pid" ]; then kill "$(cat "$state/pid")" 2>/dev/null || true; fi
  rm -rf "$state"
  mkdir -p "$state"
}
