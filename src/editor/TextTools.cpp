#include "editor/TextTools.h"

#include "editor/KanjiConverter.h"
#include "base/TextCodec.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace texttools {
namespace {

// Each filter names the characters a tool touches, so a selection of mixed
// text keeps everything else. NFC joins a half-width kana and its sound mark
// into one character (ｶﾞ to ガ) and touches nothing else of the run.
constexpr const char* kRules[kKanaToolCount] = {
    "[\\uFF10-\\uFF19\\uFF21-\\uFF3A\\uFF41-\\uFF5A] Fullwidth-Halfwidth",
    "[0-9A-Za-z] Halfwidth-Fullwidth",
    "[\\u30A1-\\u30FC] Fullwidth-Halfwidth",
    "[\\uFF61-\\uFF9F] Halfwidth-Fullwidth; [\\u30A1-\\u30FA\\u3099\\u309A] NFC",
    "[\\u3041-\\u3096\\u309D\\u309E] Hiragana-Katakana",
    "[\\u30A1-\\u30F6\\u30FD\\u30FE] Katakana-Hiragana",
};

constexpr const char* kMenuTexts[kKanaToolCount] = {"全角英数→半角", "半角英数→全角", "カタカナ→半角ｶﾀｶﾅ",
                                                    "半角ｶﾀｶﾅ→カタカナ", "ひらがな→カタカナ", "カタカナ→ひらがな"};

bool IsRaw(char32_t c) { return c >= textcodec::kRawBytePlane && c <= textcodec::kRawBytePlane + 0xFF; }

std::string Hex(std::string_view bytes)
{
    std::string out;
    char buf[4];
    for (char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(b));
        out += buf;
    }
    return out;
}

} // namespace

const char* MenuText(KanaTool tool) { return kMenuTexts[static_cast<int>(tool)]; }

std::string Apply(KanaTool tool, std::string_view utf8)
{
    // A transliterator is costly to build and not safe to share between
    // threads while it runs: one per tool, used under a lock.
    static std::mutex lock;
    static std::unique_ptr<icu::Transliterator> made[kKanaToolCount];
    const int index = static_cast<int>(tool);
    const std::lock_guard<std::mutex> guard(lock);
    if (!made[index]) {
        UErrorCode status = U_ZERO_ERROR;
        made[index].reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(kRules[index]),
                                                              UTRANS_FORWARD, status));
        if (U_FAILURE(status)) made[index].reset();
        if (!made[index]) return std::string(utf8);
    }
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    made[index]->transliterate(text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string CharacterStatus(std::string_view utf8, std::size_t pos, int code)
{
    if (pos >= utf8.size() || utf8[pos] == '\r' || utf8[pos] == '\n') return {};
    char32_t c = static_cast<unsigned char>(utf8[pos]);
    std::size_t n = c < 0x80 ? 1 : textcodec::DecodeUtf8(utf8, pos, c);
    if (n == 0) return {};
    char head[16];
    std::snprintf(head, sizeof head, "U+%04X ", static_cast<unsigned>(c));
    if (IsRaw(c)) return std::string(head) + "\\x" + Hex(std::string(1, static_cast<char>(c - textcodec::kRawBytePlane))) + " 不正なバイト";
    static const char* const kNames[] = {"SJIS", "EUC", "JIS", "UTF-8"};
    if (code < kCodeSjis || code > kCodeUnicode) code = kCodeSjis;
    std::string bytes = CKanjiConverter().ConvertUnicode(code, utf8.substr(pos, n));
    if (code == kCodeJis) { // the character's two bytes, without the shifts around them
        std::string inner;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\x1b') i += bytes.compare(i, 4, "\x1b$(D") == 0 ? 3 : 2;
            else inner += bytes[i];
        }
        bytes = inner;
    }
    const bool lacking = c != '&' && bytes.rfind("&#", 0) == 0;
    return std::string(head) + kNames[code] + " " + (lacking ? std::string("なし") : Hex(bytes));
}

std::size_t NextStrayByte(std::string_view utf8, std::size_t from)
{
    // U+F700..U+F7FF are EF 9C 80 .. EF 9F BF.
    auto findFrom = [&](std::size_t start, std::size_t end) {
        for (std::size_t i = utf8.find('\xEF', start); i != std::string_view::npos && i < end; i = utf8.find('\xEF', i + 1)) {
            char32_t c = 0;
            if (textcodec::DecodeUtf8(utf8, i, c) == 3 && IsRaw(c)) return i;
        }
        return std::string_view::npos;
    };
    const std::size_t at = findFrom(from, utf8.size());
    return at != std::string_view::npos ? at : findFrom(0, from);
}

std::string StrayStatus(std::size_t count)
{
    return count == 0 ? std::string() : "不正なバイト " + std::to_string(count) + " 個";
}

} // namespace texttools
