#!/bin/sh
# Regenerates the pages in each code from the UTF-8 originals with iconv(1).
# Characters a code cannot hold are written as numeric references first, the
# way the program saves them; for ISO-2022-JP the code page 932 forms of the
# wave dash and the full-width reverse solidus take their JIS X 0208 code
# points, as they share the JIS code.
set -e
cd "$(dirname "$0")"
ncr_cp932='s/é/\&#233;/g; s/😀/\&#128512;/g'
sed "$ncr_cp932" sample.utf8.txt | iconv -f UTF-8 -t CP932 > sample.sjis.txt
iconv -f CP932 -t EUC-JP-MS sample.sjis.txt > sample.eucjp.txt
sed "$ncr_cp932"'; s/①/\&#9312;/g; s/②/\&#9313;/g; s/ｱ/\&#65393;/g; s/ｲ/\&#65394;/g; s/ｳ/\&#65395;/g; s/ｴ/\&#65396;/g; s/ｵ/\&#65397;/g; s/ﾃ/\&#65411;/g; s/ｽ/\&#65405;/g; s/ﾄ/\&#65412;/g; s/～/〜/g' \
    sample.utf8.txt | iconv -f UTF-8 -t ISO-2022-JP > sample.jis.txt
printf '\357\273\277' | cat - sample.utf8.txt > sample.utf8bom.txt
# One short text a line: short EUC-JP and Shift_JIS text is where detection goes wrong.
iconv -f UTF-8 -t CP932 short.utf8.txt > short.sjis.txt
iconv -f UTF-8 -t EUC-JP-MS short.utf8.txt > short.eucjp.txt
iconv -f UTF-8 -t ISO-2022-JP short.utf8.txt > short.jis.txt
# What iconv(1) makes of the Shift_JIS page in UTF-8, for the save tests.
iconv -f CP932 -t UTF-8 sample.sjis.txt > sample.sjis-as-utf8.txt
