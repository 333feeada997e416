// The file-type list of the open and save dialogs, in the "text|patterns|"
// form the Prompt takes.
#pragma once

namespace filefilters {
constexpr const char* kPages =
    "HTML言語ファイル(*.html *htm *shtml *shtm)|*.html; *htm; *shtml; *shtm|C言語ファイル(*.c *cpp *h)|*.c; *cpp; "
    "*h|JAVA言語ファイル(*.java *jav)|*.java; *jav|Perl言語ファイル(*.pl *cgi)|*.pl; *htm; *cgi|txtファイル(*.txt)|*."
    "txt|全て(*.*)|*.*||";
} // namespace filefilters
