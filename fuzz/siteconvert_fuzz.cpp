// A site conversion of arbitrary bytes as a page, to each code: never a
// crash; a page converted to its own code and line end changes no byte
// unless its charset declaration names another code; a page written in
// another code reads back without stray bytes (in JIS, but for an ESC the
// text already held: a lone ESC is a stray byte there).
#include "editor/CharsetDeclaration.h"
#include "editor/SiteConvert.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const DecodedPage page = DecodePage(bytes, PageFormat{}, kNkfFull);
    for (int code = kCodeSjis; code <= kCodeUnicode; ++code) {
        siteconvert::Target target;
        target.code = code;
        target.force = true;
        const siteconvert::PagePlan plan = siteconvert::Plan(bytes, target, kNkfFull);
        const DecodedPage as = DecodePage(bytes, PageFormat{code, kBreakCrLf}, kNkfFull);
        const bool own = as.format.charaCode == code;
        if (own && charsetdecl::Mismatched(as.utf8, code).empty() && plan.outcome != siteconvert::Outcome::Unchanged)
            std::abort();
        static constexpr KanjiSource kSources[] = {KanjiSource::Cp932, KanjiSource::Euc, KanjiSource::Jis,
                                                   KanjiSource::Utf8};
        const bool escInJis = code == kCodeJis && page.utf8.find('\x1b') != std::string::npos;
        if (!own && !escInJis && plan.outcome == siteconvert::Outcome::Converted && CountStrayBytes(page.utf8) == 0
            && CountStrayBytes(CKanjiConverter().DecodeToUtf8(kSources[code], plan.bytes)) != 0)
            std::abort();
    }
    return 0;
}
