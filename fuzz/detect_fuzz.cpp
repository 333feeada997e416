// Detection and opening of arbitrary bytes as a page: never a crash, and the
// editor's text is always well-formed UTF-8 (stray bytes travel as U+F7xx).
#include "editor/PageCodec.h"
#include "base/TextCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CKanjiConverter::DetectSourceCode(bytes);
    const DecodedPage page = DecodePage(bytes, PageFormat{}, kNkfFull);
    if (!textcodec::IsValidUtf8(page.utf8)) std::abort();
    EncodePage(page.utf8, page.format, kNkfFull);
    return 0;
}
