#!/usr/bin/env bash
# Starts a private OpenSSH sshd on a free loopback port for the SFTP tests:
# its own configuration, throwaway host key and client keys, all in
# STATE_DIR, never the system's sshd or ~/.ssh. As root it creates the test
# user "tagloom2test" with a random password (password logins need a real
# account); otherwise the test logs in as the user running it, by key only.
# Files the tests read: port, user, password, home (the user's folder on the
# server and on disk), host_ed25519.pub, client keys and their passphrase.
# Usage: start-sshd.sh STATE_DIR
set -euo pipefail
. "$(dirname "$0")/../ftp-servers/common.sh"
state=$(realpath -m "$1")
fresh_state "$state"
sshd=$(command -v sshd || echo /usr/sbin/sshd)
umask 077
ssh-keygen -q -t ed25519 -N '' -C tagloom2-host -f "$state/host_ed25519"
ssh-keygen -q -t ed25519 -N '' -C tagloom2-client -f "$state/client_ed25519"
passphrase=$(openssl rand -hex 12)
printf '%s' "$passphrase" > "$state/passphrase"
ssh-keygen -q -t ed25519 -N "$passphrase" -C tagloom2-locked -f "$state/locked_ed25519"
ssh-keygen -q -t rsa -b 3072 -N '' -C tagloom2-agent -f "$state/agent_rsa"
cat "$state"/client_ed25519.pub "$state"/locked_ed25519.pub "$state"/agent_rsa.pub > "$state/authorized_keys"
chmod 644 "$state/authorized_keys" "$state"/*.pub

home="$state/files"
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
  user=tagloom2test
  if ! id "$user" >/dev/null 2>&1; then
    useradd -M -d "$home" -s /bin/sh "$user"
  else
    usermod -d "$home" "$user"
  fi
  password=$(openssl rand -hex 12)
  echo "$user:$password" | chpasswd
  printf '%s' "$password" > "$state/password"
  chown "$user" "$home"
  # sshd's privilege separation needs this folder when it runs as root.
  mkdir -p /run/sshd
  chmod 755 /run/sshd
else
  user=$(id -un)
  : > "$state/password"
fi
chmod 755 "$state" "$home"
chmod o+x "$(dirname "$state")" 2>/dev/null || true
port=$(free_port)
echo "$port" > "$state/port"
echo "$user" > "$state/user"
echo "$home" > "$state/home"

cat > "$state/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $state/host_ed25519
PidFile $state/sshd.pid
AuthorizedKeysFile $state/authorized_keys
AllowUsers $user
StrictModes no
UsePAM no
PubkeyAuthentication yes
PasswordAuthentication yes
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
MaxAuthTries 6
MaxStartups 200
MaxSessions 50
X11Forwarding no
AllowTcpForwarding no
PrintMotd no
Subsystem sftp internal-sftp
LogLevel VERBOSE
CONF
umask 022
"$sshd" -D -e -f "$state/sshd_config" >/dev/null 2>"$state/sshd.log" &
echo $! > "$state/pid"
if ! wait_for_port "$port"; then
  echo "sshd did not start; its output:" >&2
  cat "$state/sshd.log" >&2 || true
  exit 1
fi
echo "sshd listening on 127.0.0.1:$port as user $user (state $state)"
