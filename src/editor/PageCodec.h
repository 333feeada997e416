// A page file's bytes to the editor's text and back. Opening finds the
// page's code and line end; saving writes them again, so a page read and
// saved unchanged keeps its bytes (bar the NEC and IBM duplicate codes, which
// come back as the codes Windows writes). Pure functions; any thread.
#pragma once
#include "editor/KanjiConverter.h"
#include "editor/SaveTransform.h"

#include <string>
#include <string_view>

// What a page is saved as: its own, found when it was opened, or the
// settings' for a new page.
struct PageFormat {
    int charaCode = kCodeSjis;  // `SaveCharCode`
    int lineBreak = kBreakCrLf; // `SaveLineBreak`
    bool bom = false;           // UTF-8 with a byte-order mark
    bool jisKanaShift = false;  // JIS with half-width kana as ESC ( I
    bool operator==(const PageFormat&) const = default;
};

struct DecodedPage {
    std::string utf8; // the editor's text: UTF-8, CR LF line ends
    PageFormat format;
};

// `fallback` gives the code of a page that is pure ASCII and the line end of
// a page without one.
DecodedPage DecodePage(std::string_view bytes, const PageFormat& fallback, int nkfState);

// The bytes a save writes for the editor's text (UTF-8 with CR LF line ends).
// A code the converter cannot produce falls back to SJIS.
std::string EncodePage(std::string_view utf8, const PageFormat& format, int nkfState);

// The code a save in `code` actually writes under `nkfState`.
int EffectiveSaveCode(int code, int nkfState);
