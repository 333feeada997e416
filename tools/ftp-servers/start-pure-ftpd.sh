#!/usr/bin/env bash
# Starts pure-ftpd on a free port of the IPv6 loopback (::1), so that its
# tests also cover EPSV and EPRT. The Debian package conflicts with vsftpd,
# so it is not installed: the .deb is fetched with apt-get download and
# unpacked into BUILD_DIR/pure-ftpd once, and run from there. A virtual user
# "tester" (password in $STATE/password) maps to the system user "ftp" with
# $STATE/root as its chroot; dot files are listed and may be written.
# Needs root.
# Usage: start-pure-ftpd.sh STATE_DIR BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
state=$(realpath -m "$1")
build=$(realpath -m "${2:?usage: start-pure-ftpd.sh STATE_DIR BUILD_DIR}")
unpacked=$build/pure-ftpd
if [ ! -x "$unpacked/usr/sbin/pure-ftpd" ]; then
  mkdir -p "$build/pure-ftpd-deb"
  # apt-get runs its download as the _apt user, which must be able to write there.
  chmod 777 "$build/pure-ftpd-deb"
  (cd "$build/pure-ftpd-deb" && rm -f ./*.deb && apt-get download -q pure-ftpd >/dev/null)
  rm -rf "$unpacked"
  dpkg -x "$build"/pure-ftpd-deb/pure-ftpd_*.deb "$unpacked"
fi
fresh_state "$state"
mkdir -p "$state/root"
chown ftp "$state/root"
chmod o+x "$(dirname "$state")" "$state" 2>/dev/null || true
echo "tester" > "$state/user"
echo "secret-$RANDOM" > "$state/password"
host=::1
port=$(free_port "$host")
echo "$port" > "$state/port"
echo "$host" > "$state/host"
echo "$state/root/" > "$state/home"
echo "/" > "$state/remote"
password=$(cat "$state/password")
printf '%s\n%s\n' "$password" "$password" |
  "$unpacked/usr/bin/pure-pw" useradd tester -u ftp -d "$state/root" -f "$state/passwd" >/dev/null
# pure-pw hashes with argon2id at a cost that takes the server 4-5 s per login
# on an idle machine (and past the client's timeout on a busy one); the
# database takes any crypt(3) hash, so the test user gets a SHA-512 one.
hash=$(openssl passwd -6 "$password")
sed -i "s|^tester:[^:]*:|tester:$hash:|" "$state/passwd"
"$unpacked/usr/bin/pure-pw" mkdb "$state/users.pdb" -f "$state/passwd" >/dev/null
"$unpacked/usr/sbin/pure-ftpd" -S "$host,$port" -l "puredb:$state/users.pdb" -E -A -H -z -D -u 1 \
  -g "$state/pure-ftpd.pid" -O "clf:$state/transfer.log" >"$state/stdout.log" 2>&1 &
echo $! > "$state/pid"
if ! wait_for_port "$port" "$host"; then
  echo "pure-ftpd did not start; its output:" >&2
  cat "$state/stdout.log" >&2 || true
  exit 1
fi
echo "pure-ftpd listening on [$host]:$port (state $state)"
