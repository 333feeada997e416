// The kana and width conversions and the caret status on arbitrary editor
// text: never a crash, the result is UTF-8 when the input is, and stray
// bytes (U+F7xx) are neither made nor lost.
#include "editor/PageCodec.h"
#include "base/TextCodec.h"
#include "editor/TextTools.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int tool = data[0] % texttools::kKanaToolCount;
    texttools::CharacterStatus(text, data[0] % (text.size() + 1), data[0] % 4);
    texttools::NextStrayByte(text, data[0] % (text.size() + 1));
    if (!textcodec::IsValidUtf8(text)) return 0;
    const std::string out = texttools::Apply(static_cast<texttools::KanaTool>(tool), text);
    if (!textcodec::IsValidUtf8(out) || CountStrayBytes(out) != CountStrayBytes(text)) std::abort();
    return 0;
}
