#include "editor/SaveTransform.h"

#include "editor/KanjiConverter.h"

#include <cstring>

std::string BuildSaveBytes(const std::string& editorText, int charaCode, int brMode, int nkfState)
{
    // Conversion first: the converter keeps CR LF pairs, and in every save
    // code a 0x0D or 0x0A byte can only be a line end, so the replacement
    // afterwards cannot split a character.
    std::string bytes = CKanjiConverter(nkfState).Convert(charaCode, editorText);
    ReplaceLineBreaks(bytes, brMode);
    return bytes;
}

void ReplaceLineBreaks(std::string& text, int brMode)
{
    if (brMode != kBreakCr && brMode != kBreakLf) return;
    const char lineEnd = brMode == kBreakCr ? '\r' : '\n';
    char* const begin = text.data();
    const char* const end = begin + text.size();
    char* dst = begin;
    const char* src = begin;
    while (src < end) {
        const char* cr = static_cast<const char*>(std::memchr(src, '\r', static_cast<std::size_t>(end - src)));
        if (cr == nullptr) cr = end;
        const std::size_t run = static_cast<std::size_t>(cr - src);
        if (dst != src) std::memmove(dst, src, run);
        dst += run;
        src = cr;
        if (src == end) break;
        if (src + 1 < end && src[1] == '\n') {
            *dst++ = lineEnd;
            src += 2;
        } else {
            *dst++ = '\r';
            ++src;
        }
    }
    text.resize(static_cast<std::size_t>(dst - begin));
}
