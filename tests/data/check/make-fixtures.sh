#!/bin/sh
# Regenerates the check fixtures in their codes from the UTF-8 originals with
# iconv(1): a Shift_JIS page with half-width kana before its fault, and an
# EUC-JP page with three-byte codes (one the code page 932 has, one it
# lacks) before its fault.
set -e
cd "$(dirname "$0")"
iconv -f UTF-8 -t CP932 kana.utf8.html > kana.sjis.html
iconv -f UTF-8 -t EUC-JP-MS euc3.utf8.html > euc3.eucjp.html
