/*
 * Parses profile bytes into a vector of Line records, one per physical line, each tagged Section,
 * Key or Other, and keeps each line's original text so Serialize writes back everything it did not
 * touch. Lookups scan the lines in order: FindSection takes the first matching header, SectionEnd
 * gives the index of the next header, and FindKey searches only between the two, so a key under a
 * later header with the same name is never seen. The setters rewrite or insert single lines and
 * keep each Line's name and value in step with its text, since later lookups read those fields.
 * Load reads the whole file before parsing it, and Save hands the serialized text to safefile.
 */
#include "base/IniFile.h"

#include "base/SafeFile.h"
#include "base/Cp932.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Strips only IsBlank characters, so a '\n' would stay; Parse has already split on it and removed
// one trailing '\r'.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IniFile::IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IniFile::IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The value text after '=' as GetPrivateProfileString gives it.
std::string ValueAsRead(std::string_view text)
{
    text = Trim(text);
    // Quotes come off only when both ends hold the same quote character and at least two
    // characters remain after trimming: "\"ab\"" reads as ab, "\"ab'" stays as it is, and a lone
    // quote stays one character.
    if (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front()) text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// Section and key names are compared by the ASCII letters only; a trail byte
// of a double-byte name is never folded.
bool SameName(std::string_view a, std::string_view b)
{
    // Different byte lengths can never match after ASCII-only folding, so this skips making the
    // two copies.
    if (a.size() != b.size()) return false;
    std::string la(a), lb(b);
    cp932::LowerAsciiInPlace(la);
    cp932::LowerAsciiInPlace(lb);
    return la == lb;
}

// The position of the first ']' that is a character of its own, not the
// trail byte of a double-byte character.
std::size_t FindClosingBracket(std::string_view s)
{
    // Steps a whole character at a time, so a trail byte equal to ']' (0x5D, inside the trail
    // range 0x40-0x7E) is passed over.
    for (std::size_t i = 0; i < s.size(); i += cp932::CharLengthAt(s, i))
        if (s[i] == ']') return i;
    // With no ']' at all, Parse takes the rest of the line as the section name.
    return std::string_view::npos;
}

} // namespace

bool IniFile::IsBlank(char c)
{
    // Newline is not in the set because lines have already been split on it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IniFile::ReadsBackChanged(std::string_view value)
{
    // The explicit length 3 puts the NUL into the set; built from a plain C string, the view would
    // end before it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return true;
    // The reader trims these, so "x " would read back as "x".
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))) return true;
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

IniFile IniFile::Parse(std::string_view bytes)
{
    IniFile ini;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // A mark is recognized only at the very start of the bytes; one anywhere else is kept as line
    // text.
    if (bytes.substr(0, kBom.size()) == kBom) {
        ini.utf8_ = true;
        // Every mark goes: one left at the start of the first line would be
        // read as a mark again after the next save.
        while (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    } else {
        // A three- or four-byte sequence is required: pairs of half-width
        // katakana in code page 932 can look like two-byte UTF-8.
        const bool wideChars = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
        // Any byte from 0xE0 up leads a three- or four-byte UTF-8 sequence; without one, the text
        // counts as code page 932 even when it is also valid UTF-8.
        ini.utf8_ = wideChars && textcodec::IsValidUtf8(bytes);
    }
    // Key-looking lines before the first header stay Other, so lookups never see them.
    bool inSection = false;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        std::string_view raw = bytes.substr(0, nl);
        // With no '\n' left, the rest is the last line and bytes empties; a trailing '\n' ends the
        // loop with no empty line after it, and Serialize then ends every line with CR LF.
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        Line line;
        line.text = std::string(raw);
        const std::string_view body = Trim(raw);
        // A '[' after leading blanks starts a header even when no closing ']' follows.
        if (!body.empty() && body.front() == '[') {
            const std::string_view inner = body.substr(1);
            line.kind = Kind::Section;
            line.name = std::string(Trim(inner.substr(0, FindClosingBracket(inner))));
            inSection = true;
        } else if (inSection && !body.empty() && body.front() != ';') {
            // The first '=' splits name from value, so "a=b=c" names a with the value b=c.
            const std::size_t eq = body.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Kind::Key;
                line.name = std::string(Trim(body.substr(0, eq)));
                line.value = ValueAsRead(body.substr(eq + 1));
            }
        }
        // Every line is kept, matched or not, so Serialize reproduces the file in its order.
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an empty profile, so a first save can create it; any other open error
        // gives no value.
        if (errno == ENOENT) return IniFile();
        return std::nullopt;
    }
    std::string content;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is retried rather than treated as a failure.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        content.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Parse(content);
}

std::string IniFile::Serialize() const
{
    std::string out;
    for (const Line& line : lines_) {
        // Writes the stored text rather than name and value, so untouched lines keep their spacing
        // and quotes exactly.
        out += line.text;
        out += "\r\n";
    }
    return out;
}

std::string IniFile::Save(const std::string& path, std::optional<mode_t> mode) const
{
    return safefile::WriteAtomically(path, Serialize(), mode);
}

std::ptrdiff_t IniFile::FindSection(std::string_view section) const
{
    // The first matching header wins; later headers with the same name are never found here.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::ptrdiff_t IniFile::SectionEnd(std::size_t header) const
{
    // Stops at the next header of any name, or at the end, so the result lies in header+1 through
    // lines_.size().
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return static_cast<std::ptrdiff_t>(i);
}

std::ptrdiff_t IniFile::FindKey(std::string_view section, std::string_view key) const
{
    const std::ptrdiff_t header = FindSection(section);
    if (header < 0) return -1;
    const std::ptrdiff_t end = SectionEnd(static_cast<std::size_t>(header));
    for (std::ptrdiff_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        if (line.kind == Kind::Key && SameName(line.name, key)) return i;
    }
    return -1;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const
{
    const std::ptrdiff_t i = FindKey(section, key);
    if (i < 0) return std::nullopt;
    return lines_[static_cast<std::size_t>(i)].value;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view def) const
{
    std::optional<std::string> value = Find(section, key);
    return value ? std::move(*value) : std::string(def);
}

int IniFile::GetInt(std::string_view section, std::string_view key, int def) const
{
    const std::optional<std::string> value = Find(section, key);
    // A value that is present but not numeric gives 0 from ParseInt, not def.
    return value ? ParseInt(*value) : def;
}

int IniFile::ParseInt(std::string_view text)
{
    // Only blanks before the sign are trimmed: in "- 5" the blank after the sign stops the digits,
    // giving 0.
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Unsigned arithmetic wraps modulo 2^32 with defined results: "4294967297" reads as 1.
    std::uint32_t n = 0;
    for (const char c : text) {
        // Digits stop at the first other character: "12ab" reads 12.
        if (c < '0' || c > '9') break;
        n = n * 10u + static_cast<std::uint32_t>(c - '0');
    }
    // The negation is also unsigned: "-5" gives 4294967291, which converts to int as -5.
    if (negative) n = 0u - n;
    return static_cast<int>(n);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::ptrdiff_t existing = FindKey(section, key);
    if (existing >= 0) {
        Line& line = lines_[static_cast<std::size_t>(existing)];
        // Comparing the read forms leaves a line such as "key = 5" untouched when "5" is set, so
        // its spacing survives.
        if (line.value == ValueAsRead(value)) return;
        // A rewrite drops the old spacing around '=' and keeps the name as spelled in the file.
        line.text = line.name + "=" + std::string(value);
        line.value = ValueAsRead(value);
        return;
    }
    Line added;
    added.kind = Kind::Key;
    added.name = std::string(key);
    added.text = added.name + "=" + std::string(value);
    added.value = ValueAsRead(value);

    const std::ptrdiff_t header = FindSection(section);
    // A missing section is added at the end, with no blank line before its header.
    if (header < 0) {
        Line head;
        head.kind = Kind::Section;
        head.name = std::string(section);
        head.text = "[" + head.name + "]";
        lines_.push_back(std::move(head));
        lines_.push_back(std::move(added));
        return;
    }
    // After the section's last key, so that blank lines and comments that lead
    // into the next section stay in front of it.
    std::ptrdiff_t at = header + 1;
    const std::ptrdiff_t end = SectionEnd(static_cast<std::size_t>(header));
    // For [S], a=1, ;note, a blank line and [T], the last key is at index 1, so the new key goes
    // to index 2, before ;note; a section with no keys gets it straight after its header.
    for (std::ptrdiff_t i = header + 1; i < end; ++i)
        if (lines_[static_cast<std::size_t>(i)].kind == Kind::Key) at = i + 1;
    lines_.insert(lines_.begin() + at, std::move(added));
}

void IniFile::SetInt(std::string_view section, std::string_view key, int value)
{
    SetString(section, key, std::to_string(value));
}
