#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program ("run") or the
# whole test suite ("test"). Meant for Debian 12; run as root or with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webchannel-dev libqscintilla2-qt6-dev
  libuchardet-dev libicu-dev libtidy-dev nkf uchardet manpages-ja libgtest-dev libgmock-dev libgl-dev libssl-dev
  qt6-translations-l10n xvfb xauth libxcb1-dev fonts-noto-cjk
  desktop-file-utils dpkg-dev appstream man-db  # the package test validates metadata and manual pages
  dbus-daemon  # a private session bus for the desktop portal colour pick test
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus-bin  # passwords in the desktop keyring; the tests' own keyring
  vsftpd python3-pyftpdlib python3-openssl curl openssl lftp libsodium23
  libssh-dev openssh-server openssh-client  # SFTP: the engine's library, the test server, ssh-keygen and ssh-agent
  firefox-esr)  # the second preview engine

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j"$(nproc)"
}

mode=${1:-}
shift || true
[ "${1:-}" = "--" ] && shift

case "$mode" in
  run)
    install_missing
    build build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "tagloom2: no display is available (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
      echo "Start it from a desktop session, or under Xvfb: xvfb-run -a bash tools/setup.sh run -- FILE..." >&2
      exit 1
    fi
    [ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
    exec ./build/tagloom2 "$@"
    ;;
  test)
    install_missing
    build build
    # The core library and its tests once more under AddressSanitizer and
    # UBSan, so that a memory or undefined-behaviour fault fails the run.
    cmake -S . -B build-asan -DTAGLOOM2_SANITIZE=ON >/dev/null
    mapfile -t core_tests < <(cmake --build build-asan --target help | sed -n 's/^\.\.\. \([a-z_]*\(_core_tests\|_fuzz_replay\)\)$/\1/p')
    cmake --build build-asan -j"$(nproc)" --target "${core_tests[@]}"
    (cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest -L core --output-on-failure -j2 --timeout 600)
    # The SFTP engine and tagloom2-ftp against the real sshd, under the same
    # sanitizers (the fixture starts the server).
    cmake --build build-asan -j"$(nproc)" --target tagloom2-ftp sftp_server_tests cli_sftp_tests
    (cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest -R '^sftp' --output-on-failure --timeout 600)
    cd build
    # Browser tests need a real X server; everything else runs offscreen.
    # -noreset: tests start and stop in parallel, and a server that resets
    # whenever its last client leaves turns away the next one to connect.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j2 --timeout 600
    ;;
  *)
    echo "usage: bash tools/setup.sh run [-- FILE...] | test" >&2
    exit 2
    ;;
esac
