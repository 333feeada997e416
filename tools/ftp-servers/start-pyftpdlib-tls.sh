#!/usr/bin/env bash
# pyftpdlib as start-pyftpdlib.sh starts it, but with its TLS handler: TLS
# required on the control and the data connections, a certificate made here.
# Usage: start-pyftpdlib-tls.sh STATE_DIR
exec env PYFTPDLIB_TLS=1 bash "$(dirname "$0")/start-pyftpdlib.sh" "$@"
