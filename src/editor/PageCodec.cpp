#include "editor/PageCodec.h"

#include "editor/PageText.h"

namespace {

int CodeOf(KanjiSource source, int fallback)
{
    switch (source) {
    case KanjiSource::Ascii: return fallback;
    case KanjiSource::Cp932: return kCodeSjis;
    case KanjiSource::Euc: return kCodeEuc;
    case KanjiSource::Jis: return kCodeJis;
    case KanjiSource::Utf8: return kCodeUnicode;
    }
    return fallback;
}

constexpr std::string_view kBom = "\xef\xbb\xbf";

} // namespace

int EffectiveSaveCode(int code, int nkfState)
{
    if (code < kCodeSjis || code > kCodeUnicode || nkfState == kNkfMissing) return kCodeSjis;
    if (code == kCodeUnicode && nkfState != kNkfFull) return kCodeSjis;
    return code;
}

DecodedPage DecodePage(std::string_view bytes, const PageFormat& fallback, int nkfState)
{
    DecodedPage page;
    const CKanjiConverter converter(nkfState);
    const KanjiSource source = nkfState == kNkfMissing ? KanjiSource::Cp932 : CKanjiConverter::DetectSourceCode(bytes);
    page.format.charaCode = CodeOf(source, fallback.charaCode);
    page.format.lineBreak = pagetext::DetectLineBreak(bytes, fallback.lineBreak);
    page.format.bom = source == KanjiSource::Utf8 && bytes.substr(0, kBom.size()) == kBom;
    bool kana = false;
    page.utf8 = pagetext::ToEditorLines(converter.DecodeToUtf8(source, bytes, &kana));
    page.format.jisKanaShift = kana;
    return page;
}

std::string EncodePage(std::string_view utf8, const PageFormat& format, int nkfState)
{
    const int code = EffectiveSaveCode(format.charaCode, nkfState);
    std::string bytes = CKanjiConverter(nkfState).ConvertUnicode(code, utf8, format.jisKanaShift);
    ReplaceLineBreaks(bytes, format.lineBreak);
    if (code == kCodeUnicode && format.bom) bytes.insert(0, kBom);
    return bytes;
}
