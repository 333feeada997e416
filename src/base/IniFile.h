// An INI file read and written by the Windows private-profile rules, so that a
// file written by the Windows program reads unchanged and a file we write stays
// readable there. Works on the file's bytes (code page 932, CR LF); converting
// values to and from UTF-8 is the caller's business. Keeps every line it does
// not change (order, comments, unknown sections and keys), so a profile write
// changes only the key it writes. A plain value type; not thread-safe.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class IniFile {
public:
    IniFile() = default;

    // Any bytes parse: CR LF or LF line ends; a leading UTF-8 byte order mark
    // is skipped.
    static IniFile Parse(std::string_view bytes);

    // The file's content; an empty IniFile when the file does not exist;
    // no value when it exists but cannot be read.
    static std::optional<IniFile> Load(const std::string& path);

    // Every line followed by CR LF; no byte order mark.
    std::string Serialize() const;

    // Writes Serialize() with safefile::WriteAtomically; the error text, empty on success.
    std::string Save(const std::string& path, std::optional<mode_t> mode) const;

    // True when the text is UTF-8 rather than code page 932: the file began
    // with a UTF-8 byte order mark, or it has a three- or four-byte character
    // and all of it is well-formed UTF-8 (a file hand-edited on Linux). Code
    // page 932 text with Japanese in it practically never passes as UTF-8.
    bool IsUtf8() const { return utf8_; }

    // The value of the first `key` in the first `section` (both compared without
    // regard to ASCII case), with blanks around it trimmed and one pair of
    // enclosing matching quotes removed.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    int GetInt(std::string_view section, std::string_view key, int def) const;

    // Changes the key's line to "key=value" (the key keeps its spelling in the
    // file; a line whose value already reads as `value` reads is left as it
    // stands; `value` is written as given, quotes included),
    // or adds it after the last key of its section, or adds the section at the
    // end of the file.
    void SetString(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, int value);

    // The profile integer rule: leading blanks, an optional sign and decimal
    // digits; no digits gives 0; overflow wraps at 32 bits as the Windows
    // conversion does.
    static int ParseInt(std::string_view text);

    // What the reader trims around keys and values.
    static bool IsBlank(char c);

    // True when `value` would come back changed through a read: blanks at its
    // ends, or wholly enclosed in matching quotes, or a line end or NUL in it.
    static bool ReadsBackChanged(std::string_view value);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;  // the line as it stands, without its line end
        std::string name;  // section name or key, as spelled in the file
        std::string value; // a key's value as the reader gives it
    };

    std::ptrdiff_t FindSection(std::string_view section) const; // -1 when absent
    std::ptrdiff_t SectionEnd(std::size_t header) const;         // index after the section's last line
    std::ptrdiff_t FindKey(std::string_view section, std::string_view key) const;

    std::vector<Line> lines_;
    bool utf8_ = false;
};
