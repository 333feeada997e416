#!/bin/sh
# Builds windows.ini: a settings file as the Windows program writes it (code
# page 932, CR LF, password bytes shifted by 8), then edited by hand: keys in
# another order, mixed case, odd spacing, quotes, a comment, an unknown
# section and an unknown key. Run from any folder; writes beside this script.
set -e
export LC_ALL=C
cd "$(dirname "$0")"
sjis() { iconv -f UTF-8 -t CP932; }
crlf() { sed 's/$/\r/'; }
{
printf '%s\n' \
'[WINDOW]' \
'win_mode=2' \
'  New_Mode =  0   ' \
'UNKNOWN_WINDOW_KEY=そのまま' \
'LIST1_SORT_COLUMN=3' \
'LIST2_SORT_MODE=1' \
'REALTIME=0' \
'MENUSTYLE=4' \
'WINDOW_SIZE_X= 1280' \
'WINDOW_SIZE_Y=960' \
'; 手で書き加えた注釈' \
'[FILE]' \
'PREVIEW_NAME="プレビュー"' \
'LAST_RWDIR=C:\Documents and Settings\山田\デスクトップ\' \
'CHARA_CODE=2' \
'BR_MODE=1' \
'RECENT_FILE_01=C:\ホームページ\表示.html' \
'RECENT_FILE_02=C:\ソフト\能力.htm' \
'RECENT_FILE_03=' \
'[FTP]' \
'ACCOUNT_NUM=2' \
'SEL_POS=1' \
'ACCOUNT_INFO_02=0#KUGIRI#0#KUGIRI#予備#KUGIRI#192.0.2.1#KUGIRI#anon#KUGIRI#ijk#KUGIRI#C:\#KUGIRI#/#KUGIRI#C:\#KUGIRI#/#KUGIRI#' | sjis | crlf
# The password abc~xyz, every byte plus 8.
printf 'ACCOUNT_INFO_01=1#KUGIRI#1#KUGIRI#'
printf '%s' '私のサーバ#KUGIRI#ftp.example.jp#KUGIRI#yamada#KUGIRI#' | sjis
printf 'ijk\206\200\201\202'
printf '%s' '#KUGIRI#C:\ホームページ\#KUGIRI#/public_html/#KUGIRI#C:\ホームページ\表示\#KUGIRI#/public_html/ソフト/#KUGIRI#' | sjis
printf '\r\n'
printf '%s\n' \
'ISCHKOVER=0' \
'TRANS_MODE=2' \
'LIST_MODE=1' \
'DOT_VIEW=1' \
'[TOOL]' \
'TOOL_INFO_01=1#KUGIRI#ブラウザ#KUGIRI#C:\Program Files\ブラウザ\browser.exe#KUGIRI#1#KUGIRI#' \
'[TAG]' \
'USERTAG_01=1#KUGIRI#見出し#KUGIRI#<h1>////kaigyou////　#KUGIRI#</h1>#KUGIRI#' \
'USERTAG_03=1#KUGIRI#署名#KUGIRI#山田太郎////kaigyou////yamada@example.jp#KUGIRI##KUGIRI#' \
'IS_SMALL=1' \
'LINK_INIT_DIR=C:\リンク\' \
'AUTINDENT=0' \
'[OTHER_PROGRAM]' \
'Key=値' \
'[editor]' \
'font=ＭＳ 明朝' \
'Size = 14' \
'COLSPECIAL=ff6633' \
'COLBACK = FFFFF0' \
'COLTAG=1a2b3c' \
'GYONO=0' | sjis | crlf
} > windows.ini
