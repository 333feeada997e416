// The kanji-code converter of page saves and of "SJISで再読み込み(&R)", over
// glibc iconv with uchardet for text of unknown code. A short-lived object
// made for one operation; it keeps no iconv descriptor between calls, so any
// thread may use its own instance. Nothing is reported: a conversion that
// cannot be opened leaves the text as it is (the page is then saved in
// Shift_JIS), and a character the target code cannot hold becomes "&#N;".
#pragma once
#include <functional>
#include <string>
#include <string_view>

// `NkfState`: what the converter can do, probed once at start-up.
constexpr int kNkfMissing = 0; // no conversion at all
constexpr int kNkfFull = 1;    // every save code
constexpr int kNkfNoUtf8 = 2;  // every save code but UNICODE

// `SaveCharCode` values.
constexpr int kCodeSjis = 0;
constexpr int kCodeEuc = 1;
constexpr int kCodeJis = 2;
constexpr int kCodeUnicode = 3;

// The code that "SJISで再読み込み(&R)" takes the editor text to be in.
enum class KanjiSource { Ascii, Jis, Utf8, Euc, Cp932 };

class CKanjiConverter {
public:
    explicit CKanjiConverter(int nkfState = kNkfFull) : nkfState_(nkfState) {}

    // Converts code page 932 text to `code` (a `SaveCharCode`; any other value
    // counts as SJIS). Bytes that are not code page 932 pass through as they
    // are; CR LF pairs are kept. Returns the input unchanged when the state
    // or iconv does not allow the conversion.
    std::string Convert(int code, const std::string& text) const;

    // The editor's text (UTF-8; raw bytes as U+F700 + byte) in `code`. A
    // UTF-8 save keeps every character; the other codes write what they
    // cannot hold as "&#N;". SJIS and JIS give exactly what Convert gives for
    // the code page 932 form of the text, and EUC too for text that code page
    // 932 holds. `jisKanaShift` writes half-width kana as ESC ( I.
    std::string ConvertUnicode(int code, std::string_view utf8, bool jisKanaShift = false) const;

    // Text in `source` code as UTF-8 for the editor. Nothing is lost: a byte
    // that is no character of the code becomes U+F700 + byte. A UTF-8 BOM is
    // dropped. `usedKanaShift` tells whether JIS text used ESC ( I.
    std::string DecodeToUtf8(KanjiSource source, std::string_view text, bool* usedKanaShift = nullptr) const;

    // Code 0 with detection: converts text of any of the codes of
    // DetectSourceCode to code page 932. A character code page 932 cannot
    // hold becomes "&#N;", never a look-alike.
    std::string ConvertToCp932Detected(const std::string& text) const;

    // The code of a text, or of a piece cut from one anywhere: ISO-2022-JP
    // escapes, then UTF-8, then EUC-JP against code page 932.
    static KanjiSource DetectSourceCode(std::string_view text);

private:
    int nkfState_;
};

// The start-up probe: which conversions iconv can open. The second form takes
// the question "can iconv_open(to, from) succeed" from the caller.
int ProbeNkfState();
int ProbeNkfState(const std::function<bool(const char* to, const char* from)>& canOpen);
