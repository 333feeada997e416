// A page file's bytes to the editor's text and back. Opening finds the
// page's code and line end; saving writes them again. A save that is given
// the page's origin keeps the bytes of every line the user left alone, so a
// page saved without edits keeps every byte (stray bytes, a character cut at
// the end, a lone ESC, the NEC and IBM duplicate codes, mixed line ends).
// Pure functions; any thread.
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
    KanjiSource source = KanjiSource::Ascii; // the code the bytes were read in
    std::size_t strays = 0; // CountStrayBytes(utf8), counted as it was decoded
};

// A page as it was opened or last saved: its bytes, the editor's text they
// gave and the format they were read or written in.
struct PageOrigin {
    std::string bytes;
    std::string utf8;
    PageFormat format;
};

// `fallback` gives the code of a page that is pure ASCII and the line end of
// a page without one.
DecodedPage DecodePage(std::string_view bytes, const PageFormat& fallback, int nkfState);

// The bytes a save writes for the editor's text (UTF-8 with CR LF line ends).
// A code the converter cannot produce falls back to SJIS.
std::string EncodePage(std::string_view utf8, const PageFormat& format, int nkfState);

// The same, keeping the bytes of `origin` for the lines before and after the
// part of the text that differs from the origin's text. Lines of a JIS page
// are kept only where the page is in ASCII mode at both ends of the changed
// part. Without a common format it is the plain EncodePage.
std::string EncodePage(std::string_view utf8, const PageFormat& format, int nkfState, const PageOrigin& origin);

// How many stray bytes (U+F7xx) the editor's text holds.
std::size_t CountStrayBytes(std::string_view utf8);

// The code a save in `code` actually writes under `nkfState`.
int EffectiveSaveCode(int code, int nkfState);
