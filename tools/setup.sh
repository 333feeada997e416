#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program ("run") or the
# whole test suite ("test"). Meant for Debian 12; run as root or with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webchannel-dev libqscintilla2-qt6-dev
  libuchardet-dev libicu-dev libtidy-dev nkf uchardet manpages-ja libgtest-dev libgmock-dev libgl-dev libssl-dev libfontconfig-dev
  qt6-translations-l10n xvfb xauth libxcb1-dev fonts-noto-cjk
  desktop-file-utils dpkg-dev appstream man-db  # the package test validates metadata and manual pages
  dbus-daemon  # a private session bus for the desktop portal colour pick test
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus-bin  # passwords in the desktop keyring; the tests' own keyring
  at-spi2-core  # the accessibility bus the screen-reader test of the editor talks to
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

# build DIR [CMAKE_OPTION...] [-- TARGET...]
build() {
  local dir=$1; shift
  local options=() targets=()
  while (($#)) && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  for target in "$@"; do targets+=(--target "$target"); done
  cmake -S . -B "$dir" "${options[@]}"
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}

# timed WHAT COMMAND...: runs it and says how long it took, so that the
# test command's parts can be held to CI's budget.
timed() {
  local what=$1; shift
  local start=$SECONDS status=0
  "$@" || status=$?
  echo "== $what: $((SECONDS - start)) s" >&2
  return $status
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
    # Each part says how long it took: the whole command must stay within
    # CI's 90 minutes on two cores (README, "Tests").
    timed "install" install_missing
    timed "build" build build
    # Browser tests need a real X server; everything else runs offscreen.
    # -noreset: tests start and stop in parallel, and a server that resets
    # whenever its last client leaves turns away the next one to connect.
    (cd build && timed "tests" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
       ctest --output-on-failure -j2 --timeout 600)
    # Everything once more under AddressSanitizer and UBSan, so that a memory
    # or undefined-behaviour fault fails the run: the core and the fuzz
    # corpora, the widgets and pages (ui, which start the program too), and
    # the engines against real servers. Of the servers, pure-ftpd (IPv6),
    # vsftpd-tls (TLS, and the FTP page over it) and sshd cover the paths the
    # others repeat. The browser tests stay in the plain run above.
    sanitizer_env=(ASAN_OPTIONS=detect_leaks=1
                   LSAN_OPTIONS=suppressions=$PWD/tools/sanitizers/lsan.supp
                   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1)
    timed "ASan+UBSan build" build build-asan -DTAGLOOM2_SANITIZE=ON
    # Pages in the ui tests load the browser engine, whose own teardown frees
    # with a sized delete of another size (in the engine, not in this
    # program); that check is off for the ui tests only.
    (cd build-asan && timed "ASan+UBSan tests" env "${sanitizer_env[@]}" sh -c \
       "ctest -L 'core|ftp-server' -R '^(pure-ftpd|vsftpd-tls|sftp|page_sftp|[A-Z])' --output-on-failure -j2 --timeout 600 &&
        ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0 ctest -L ui --output-on-failure -j2 --timeout 600")
    # ThreadSanitizer where the FTP page's worker meets the interface: the
    # worker, its questions and progress, and the page against pyftpdlib.
    timed "TSan build" build build-tsan -DTAGLOOM2_SANITIZE_THREAD=ON -- ftp_thread_tests
    tsan_options="halt_on_error=1 suppressions=$PWD/tools/sanitizers/tsan.supp"
    (cd build-tsan && timed "TSan tests" env TSAN_OPTIONS="$tsan_options" \
       ctest -L thread --output-on-failure -j2 --timeout 600)
    ;;
  *)
    echo "usage: bash tools/setup.sh run [-- FILE...] | test" >&2
    exit 2
    ;;
esac
