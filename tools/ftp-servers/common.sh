# Shared by the start and stop scripts: a state folder per server holds its
# configuration, its files, its pid and the port it listens on.
PYTHON=/usr/bin/python3

# A free port on loopback; $1 is the address (default 127.0.0.1, or ::1).
free_port() {
  "$PYTHON" - "${1:-127.0.0.1}" <<'PY'
import socket, sys
host = sys.argv[1]
s = socket.socket(socket.AF_INET6 if ":" in host else socket.AF_INET)
s.bind((host, 0))
print(s.getsockname()[1])
s.close()
PY
}

# Waits until something accepts on port $1 of $2 (default 127.0.0.1; at most 10 s).
wait_for_port() {
  "$PYTHON" - "$1" "${2:-127.0.0.1}" <<'PY'
import socket, sys, time
port, host = int(sys.argv[1]), sys.argv[2]
deadline = time.time() + 10
while time.time() < deadline:
    try:
        socket.create_connection((host, port), timeout=1).close()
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
