#!/usr/bin/env bash
# Starts vsftpd standalone on a free loopback port with its own configuration:
# anonymous login only (no local users are needed on the machine), writable
# folder "pub" under a root that the anonymous user cannot write (vsftpd
# refuses a writable chroot). Needs root and the "ftp" user of the package.
# Usage: [VSFTPD_LOG_PROTOCOL=1] start-vsftpd.sh STATE_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/tls-cert.sh"
state=$(realpath -m "$1")
fresh_state "$state"
vsftpd=$(command -v vsftpd || echo /usr/sbin/vsftpd)
mkdir -p "$state/root/pub" "$state/empty"
chmod 755 "$state" "$state/root" "$state/empty"
chown root:root "$state/root" "$state/empty"
chown ftp "$state/root/pub"
# Every parent must let the ftp user reach the root.
chmod o+x "$(dirname "$state")" 2>/dev/null || true
echo "anonymous" > "$state/user"
: > "$state/password"
port=$(free_port)
echo "$port" > "$state/port"
echo "$state/root/pub/" > "$state/home"
echo "/pub" > "$state/remote"
cat > "$state/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root=$state/root
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
ftp_username=ftp
secure_chroot_dir=$state/empty
pasv_enable=YES
pasv_address=127.0.0.1
port_enable=YES
connect_from_port_20=NO
force_dot_files=YES
dirmessage_enable=NO
xferlog_enable=YES
vsftpd_log_file=$state/vsftpd.log
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
use_localtime=YES
CONF
# VSFTPD_LOG_PROTOCOL=1: every command and reply goes to vsftpd.log too (a
# benchmark checks there what a client sent).
if [ -n "${VSFTPD_LOG_PROTOCOL:-}" ]; then
  echo "log_ftp_protocol=YES" >> "$state/vsftpd.conf"
fi
if [ -n "${VSFTPD_TLS:-}" ]; then
  make_certificate "$state"
  cat >> "$state/vsftpd.conf" <<CONF
ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
require_ssl_reuse=YES
rsa_cert_file=$state/cert.pem
rsa_private_key_file=$state/key.pem
CONF
fi
"$vsftpd" "$state/vsftpd.conf" >"$state/stdout.log" 2>&1 &
echo $! > "$state/pid"
if ! wait_for_port "$port"; then
  echo "vsftpd did not start; its output:" >&2
  cat "$state/stdout.log" >&2 || true
  exit 1
fi
echo "vsftpd listening on 127.0.0.1:$port (state $state)"
