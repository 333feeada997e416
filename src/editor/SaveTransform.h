// The bytes a page save writes: the editor text (code page 932, CR LF line
// ends) converted to the save code, then its CR LF pairs turned into the save
// line end. Pure function; called by the page save on the interface thread.
#pragma once
#include <string>

// `SaveLineBreak` values.
constexpr int kBreakCrLf = 0;
constexpr int kBreakCr = 1;
constexpr int kBreakLf = 2;

// `charaCode` is `CHARA_CODE`, `brMode` is `BR_MODE`, `nkfState` is `NkfState`.
std::string BuildSaveBytes(const std::string& editorText, int charaCode, int brMode, int nkfState);

// Replaces every CR LF pair in place by the line end of `brMode`; a lone CR or
// LF is kept, and a `brMode` outside 1..2 leaves the text as it is.
void ReplaceLineBreaks(std::string& text, int brMode);
