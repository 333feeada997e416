#!/usr/bin/env bash
# vsftpd as start-vsftpd.sh starts it, but with explicit FTPS forced for the
# login and the data, a certificate made here, and TLS session reuse on data
# connections required (vsftpd's default).
# Usage: start-vsftpd-tls.sh STATE_DIR
exec env VSFTPD_TLS=1 bash "$(dirname "$0")/start-vsftpd.sh" "$@"
