/*
 * Maps tidy's numeric message codes to Japanese message templates and fills each template's
 * numbered placeholders with the message's arguments. JapaneseText searches the constant table for
 * the code, then copies the template byte by byte, replacing each "%" plus digit with the matching
 * argument. An unknown code gives an empty string.
 */
#include "check/CheckTexts.h"

#include <tidy/tidyenum.h>

#include <algorithm>
#include <iterator>

namespace htmlcheck {

namespace {

// One table row: a tidy message code and its UTF-8 template, which may hold "%1" to "%9".
struct Text {
    unsigned code;
    const char* text;
};

// Arguments that name an element come as tidy writes them: "<p>" where
// tidy's own text shows the brackets, "p" where it adds them itself.
constexpr Text kTexts[] = {
    {MISSING_ENDTAG_FOR, "</%1> がありません"},
    {MISSING_ENDTAG_BEFORE, "%2 の前に </%1> がありません"},
    {MISSING_ENDTAG_OPTIONAL, "省略できる終了タグ </%1> がありません"},
    {DISCARDING_UNEXPECTED, "予期しない %1 を無視します"},
    {TAG_NOT_ALLOWED_IN, "%1 は <%2> の中に置けません"},
    {PREVIOUS_LOCATION, "<%1> はここで始まっています"},
    {MISSING_ATTRIBUTE, "%1 に \"%2\" 属性がありません"},
    {PROPRIETARY_ATTRIBUTE, "%1 の \"%2\" は標準にない属性です"},
    {PROPRIETARY_ATTR_VALUE, "%1 の属性値 \"%2\" は標準にない値です"},
    {PROPRIETARY_ELEMENT, "%1 は標準にない要素です"},
    {MISSING_DOCTYPE, "<!DOCTYPE> 宣言がありません"},
    {MALFORMED_DOCTYPE, "<!DOCTYPE> 宣言の形が正しくないため無視します"},
    {DOCTYPE_AFTER_TAGS, "<!DOCTYPE> 宣言は要素より前に書いてください"},
    {MISSING_TITLE_ELEMENT, "title 要素がありません"},
    {INSERTING_TAG, "<%1> が省略されています"},
    {MISSING_STARTTAG, "<%1> がありません"},
    {UNKNOWN_ELEMENT, "%1 は知られていない要素です"},
    {UNKNOWN_ELEMENT_LOOKS_CUSTOM, "%1 は知られていない要素です"},
    {MISSING_QUOTEMARK_OPEN, "属性 \"%1\" の値が引用符で囲まれていません"},
    {MISSING_QUOTEMARK, "%1 の属性値の引用符が閉じていません"},
    {SUSPECTED_MISSING_QUOTE, "属性値の引用符が閉じていないようです"},
    {UNEXPECTED_QUOTEMARK, "%1 に余分な引用符があります"},
    {UNEXPECTED_GT, "%1 の終わりの '>' がありません"},
    {UNEXPECTED_EQUALSIGN, "%1 に属性名のない '=' があります"},
    {REMOVED_HTML5, "%1 要素は HTML5 で廃止されました"},
    {UNEXPECTED_ENDTAG, "対応する開始タグのない </%1> があります"},
    {UNEXPECTED_ENDTAG_IN, "<%2> の中に対応する開始タグのない </%1> があります"},
    {NON_MATCHING_ENDTAG, "対応しない %1 を </%2> に置き換えます"},
    {COERCE_TO_ENDTAG, "<%1> は </%2> の誤りと思われます"},
    {UNKNOWN_ENTITY, "& がエスケープされていないか、知られていない文字参照 \"%1\" です"},
    {UNESCAPED_AMPERSAND, "& は &amp; と書いてください"},
    {MISSING_SEMICOLON, "文字参照 \"%1\" が ';' で終わっていません"},
    {MISSING_SEMICOLON_NCR, "数値文字参照 \"%1\" が ';' で終わっていません"},
    {INVALID_NCR, "%1 に無効な数値文字参照 %2 があります"},
    {TRIM_EMPTY_ELEMENT, "空の %1 があります"},
    {UNEXPECTED_END_OF_FILE, "%1 の途中でファイルが終わっています"},
    {REPEATED_ATTRIBUTE, "%1 の属性 \"%3\" が重複しています（値 \"%2\" は捨てられます）"},
    {BAD_ATTRIBUTE_VALUE, "%1 の属性 \"%2\" の値 \"%3\" は無効です"},
    {INVALID_ATTRIBUTE, "%1 の属性名 \"%2\" は無効です"},
    {MISSING_ATTR_VALUE, "%1 の属性 \"%2\" に値がありません"},
    {MISMATCHED_ATTRIBUTE_WARN, "%1 の属性 \"%2\" は %3 では使えません"},
    {MISMATCHED_ATTRIBUTE_ERROR, "%1 の属性 \"%2\" は %3 では使えません"},
    {ELEMENT_VERS_MISMATCH_WARN, "%1 要素は %2 では使えません"},
    {ELEMENT_VERS_MISMATCH_ERROR, "%1 要素は %2 では使えません"},
    {NESTED_EMPHASIS, "強調 %1 が入れ子になっています"},
    {ELEMENT_NOT_EMPTY, "%1 要素が空でないか、閉じていません"},
    {CANT_BE_NESTED, "%1 は入れ子にできません"},
    {ILLEGAL_NESTING, "%1 は入れ子にするべきではありません"},
    {CONTENT_AFTER_BODY, "body の終わりの後に内容があります"},
    {ANCHOR_NOT_UNIQUE, "%1 のアンカー \"%2\" はすでにあります"},
    {OBSOLETE_ELEMENT, "古い要素 %1 を %2 に置き換えます"},
    {REPLACING_ELEMENT, "%1 を %2 に置き換えます"},
    {TOO_MANY_ELEMENTS_IN, "<%2> の中に %1 要素が多すぎます"},
    {MALFORMED_COMMENT, "コメントの中の \"--\" を \"==\" に置き換えます"},
    {BAD_CDATA_CONTENT, "ここに '</' と英字を続けて書くことはできません"},
    {FOUND_STYLE_IN_BODY, "body の中に <style> があります"},
    {ID_NAME_MISMATCH, "%1 の id 属性と name 属性の値が違います"},
    {WHITE_IN_URI, "%1 の URI の空白を取り除きます"},
    {ESCAPED_ILLEGAL_URI, "%1 の URI の正しくない文字をエスケープします"},
};

} // namespace

// Only ASCII '%' and digits are inspected, and UTF-8 multibyte sequences never contain those
// bytes, so the Japanese text is copied unchanged around the placeholders.
std::string JapaneseText(unsigned code, const std::vector<std::string>& arguments)
{
    // Linear search where the first matching row wins, so a repeated code would only ever use its
    // first template.
    const auto it = std::find_if(std::begin(kTexts), std::end(kTexts), [code](const Text& t) { return t.code == code; });
    // An empty result is how the caller learns to keep tidy's own text.
    if (it == std::end(kTexts)) return {};
    std::string out;
    for (const char* p = it->text; *p; ++p) {
        // A "%" before any other byte, including the terminating NUL, is copied as is, so p[1]
        // never reads past the string.
        if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
            // Example: "%2 の前に </%1> がありません" with arguments {"p", "<div>"} gives "<div> の前に </p>
            // がありません", since "%2" maps to index 1.
            const auto n = static_cast<std::size_t>(p[1] - '1');
            // A placeholder with no matching argument is left out of the result.
            if (n < arguments.size()) out += arguments[n];
            // Skips the digit; only one digit is read, so "%10" is argument 1 followed by a
            // literal '0'.
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace htmlcheck
