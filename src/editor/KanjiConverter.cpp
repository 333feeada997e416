#include "editor/KanjiConverter.h"

#include "editor/IconvText.h"
#include "editor/JisCodec.h"
#include "base/TextCodec.h"

#include <cstdint>
#include <vector>

using namespace iconvtext;

namespace {

bool CodeAllowed(int code, int nkfState)
{
    return nkfState != kNkfMissing && (code != kCodeUnicode || nkfState == kNkfFull);
}

// UTF-8 as the editor holds it, with the raw bytes (U+F700 + byte) written
// back as the bytes they stand for.
std::string Utf8WithRawBytes(std::string_view utf8)
{
    // U+F700..U+F7FF are EF 9C 80 .. EF 9F BF.
    auto rawAt = [&](std::size_t i) {
        return i + 2 < utf8.size() && utf8[i] == '\xEF' && static_cast<unsigned char>(utf8[i + 1]) >= 0x9C
               && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    };
    std::size_t first = utf8.find('\xEF');
    while (first != std::string_view::npos && !rawAt(first)) first = utf8.find('\xEF', first + 1);
    if (first == std::string_view::npos) return std::string(utf8);
    std::string out(utf8.substr(0, first));
    out.reserve(utf8.size());
    for (std::size_t i = first; i < utf8.size();) {
        if (rawAt(i)) {
            char32_t c = 0;
            textcodec::DecodeUtf8(utf8, i, c);
            out.push_back(static_cast<char>(c - textcodec::kRawBytePlane));
            i += 3;
        } else {
            out.push_back(utf8[i++]);
        }
    }
    return out;
}

bool HoldsRawPlane(std::string_view utf8)
{
    for (std::size_t i = utf8.find('\xEF'); i != std::string_view::npos; i = utf8.find('\xEF', i + 1))
        if (i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x9C
            && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
            return true;
    return false;
}

bool IsRawByte(char32_t c) { return c >= textcodec::kRawBytePlane && c <= textcodec::kRawBytePlane + 0xFF; }

// The code page 932 form of the editor's text, with where its stray bytes
// lie: next to other bytes a stray byte may look like part of a character,
// and an encoder must still write it alone.
std::string Cp932WithRawPositions(std::string_view utf8, std::vector<std::size_t>& raw)
{
    std::string out;
    std::size_t runStart = 0;
    for (std::size_t i = utf8.find('\xEF'); i != std::string_view::npos; i = utf8.find('\xEF', i + 1)) {
        char32_t c = 0;
        if (textcodec::DecodeUtf8(utf8, i, c) != 3 || !IsRawByte(c)) continue;
        out += textcodec::Utf8ToCp932(utf8.substr(runStart, i - runStart));
        raw.push_back(out.size());
        out.push_back(static_cast<char>(c - textcodec::kRawBytePlane));
        runStart = i + 3;
    }
    if (runStart == 0) return textcodec::Utf8ToCp932(utf8);
    out += textcodec::Utf8ToCp932(utf8.substr(runStart));
    return out;
}

// EUC-JP from the editor's text: the characters code page 932 holds go the
// way a Shift_JIS page goes (so such a page converts exactly as before); a
// character it lacks but EUC-JP holds (JIS X 0212) is written in EUC-JP, and
// any other becomes "&#N;".
bool EncodeEucFromUtf8(std::string_view utf8, std::string& out)
{
    const Iconv fromCp932(EucName(), kCp932);
    const Iconv decoder(kUcs4, kCp932);
    const Iconv fromUtf8(EucName(), kUtf8);
    const Iconv toUtf8(kUtf8, EucName());
    if (!fromCp932.ok() || !decoder.ok() || !fromUtf8.ok() || !toUtf8.ok()) return false;
    // Only a character that comes back as itself: iconv also writes
    // look-alikes ("¥" as "\").
    auto encodes = [&](std::string_view one, std::string& bytes) {
        auto run = [](iconv_t cd, std::string_view in, std::string& out) {
            std::string copy(in);
            char* ip = copy.data();
            std::size_t il = copy.size();
            char buf[16];
            char* op = buf;
            std::size_t ol = sizeof buf;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return false;
            out.assign(buf, sizeof buf - ol);
            return true;
        };
        std::string back;
        return run(fromUtf8.get(), one, bytes) && run(toUtf8.get(), bytes, back) && back == one;
    };
    out.clear();
    std::size_t runStart = 0;
    auto flushRun = [&](std::size_t end) {
        if (end > runStart) ConvertAppend(fromCp932.get(), decoder.get(), textcodec::Utf8ToCp932(utf8.substr(runStart, end - runStart)), out);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = textcodec::DecodeUtf8(utf8, i, c);
        // C1 controls (and 80-A0 in general) are no EUC-JP characters: a
        // page read back would take them for stray bytes.
        const bool c1 = c >= 0x80 && c <= 0xA0;
        if (n == 0 || (textcodec::HasCp932Code(c) && !IsRawByte(c) && !c1)) {
            i += n == 0 ? 1 : n;
            continue;
        }
        flushRun(i);
        std::string bytes;
        if (IsRawByte(c)) out.push_back(static_cast<char>(c - textcodec::kRawBytePlane));
        else if (!c1 && encodes(utf8.substr(i, n), bytes)) out += bytes;
        else out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
        i += n;
        runStart = i;
    }
    flushRun(utf8.size());
    return true;
}

} // namespace

std::string CKanjiConverter::Convert(int code, const std::string& text) const
{
    if (code < kCodeSjis || code > kCodeUnicode) code = kCodeSjis;
    if (code == kCodeSjis || !CodeAllowed(code, nkfState_)) return text;
    std::string out;
    bool done = false;
    switch (code) {
    case kCodeEuc: done = ConvertWhole(EucName(), kCp932, text, out); break;
    // The bytes the editor would show as stray bytes are written alone, as a
    // save of the editor's text writes them (an undefined code's trail byte
    // must not pair up with the byte after it).
    case kCodeJis: return ConvertUnicode(kCodeJis, textcodec::Cp932ToUtf8(text));
    default: done = ConvertWhole(kUtf8, kCp932, text, out); break;
    }
    return done ? out : text;
}

std::string CKanjiConverter::ConvertUnicode(int code, std::string_view utf8, bool jisKanaShift) const
{
    if (code < kCodeSjis || code > kCodeUnicode || !CodeAllowed(code, nkfState_)) code = kCodeSjis;
    std::string out;
    switch (code) {
    case kCodeUnicode: return Utf8WithRawBytes(utf8);
    case kCodeEuc:
        if (EncodeEucFromUtf8(utf8, out)) return out;
        break;
    case kCodeJis: {
        std::vector<std::size_t> raw;
        if (jiscodec::Encode(Cp932WithRawPositions(utf8, raw), out, jisKanaShift, raw)) return out;
        break;
    }
    default: break;
    }
    return textcodec::Utf8ToCp932(utf8);
}

std::string CKanjiConverter::DecodeToUtf8(KanjiSource source, std::string_view text, bool* usedKanaShift) const
{
    bool kana = false;
    std::string out;
    if (nkfState_ != kNkfMissing) {
        switch (source) {
        case KanjiSource::Ascii:
        case KanjiSource::Cp932: break;
        case KanjiSource::Jis:
            if (jiscodec::Decode(text, out, kana)) {
                if (usedKanaShift) *usedKanaShift = kana;
                return out;
            }
            break;
        case KanjiSource::Euc: {
            const Iconv toUtf8(kUtf8, EucName());
            if (!toUtf8.ok()) break;
            // iconv reads the bytes 80-A0 as C1 controls; no EUC-JP page
            // means them, so they stay stray bytes, shown and kept as such.
            std::size_t from = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const unsigned char b = static_cast<unsigned char>(text[i]);
                if (b < 0x80 || (b > 0xA0 && b != 0xFF) || b == 0x8E || b == 0x8F) continue;
                DecodeAppend(toUtf8.get(), text.substr(from, i - from), out);
                OutBuffer(out).PutRawByte(b);
                from = i + 1;
            }
            DecodeAppend(toUtf8.get(), text.substr(from), out);
            return out;
        }
        case KanjiSource::Utf8: {
            if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
            // A well-formed page is already the editor's form; anything else
            // keeps its stray bytes as raw bytes.
            // The private-use characters that stand for stray bytes cannot
            // also stand for themselves: a page that holds one keeps its
            // three bytes as stray bytes.
            if (textcodec::IsValidUtf8(text) && !HoldsRawPlane(text)) return std::string(text);
            // Not through iconv: glibc passes the old five- and six-byte
            // forms, which are no UTF-8.
            {
                OutBuffer buf(out);
                for (std::size_t i = 0; i < text.size();) {
                    char32_t c = 0;
                    const std::size_t n =
                        static_cast<unsigned char>(text[i]) < 0x80 ? 1 : textcodec::DecodeUtf8(text, i, c);
                    if (n == 0 || (n == 3 && IsRawByte(c))) {
                        for (std::size_t k = 0; k < (n == 0 ? 1 : n); ++k)
                            buf.PutRawByte(static_cast<unsigned char>(text[i + k]));
                        i += n == 0 ? 1 : n;
                    } else {
                        buf.Put(text.substr(i, n));
                        i += n;
                    }
                }
            }
            return out;
        }
        }
    }
    return textcodec::Cp932ToUtf8(text);
}

std::string CKanjiConverter::ConvertToCp932Detected(const std::string& text) const
{
    if (nkfState_ == kNkfMissing) return text;
    const KanjiSource source = DetectSourceCode(text);
    if (source == KanjiSource::Ascii || source == KanjiSource::Cp932) return text;
    return textcodec::Utf8ToCp932(DecodeToUtf8(source, text));
}

int ProbeNkfState(const std::function<bool(const char* to, const char* from)>& canOpen)
{
    auto both = [&](const char* other) { return canOpen(other, kCp932) && canOpen(kCp932, other); };
    const bool euc = both("EUC-JP-MS") || both("EUC-JP");
    if (!euc || !both(kJis)) return kNkfMissing;
    return both(kUtf8) ? kNkfFull : kNkfNoUtf8;
}

int ProbeNkfState() { return ProbeNkfState(CanOpen); }
