#include "check/HtmlCheck.h"

#include "base/Ascii.h"
#include "check/CheckPositions.h"
#include "check/CheckTexts.h"
#include "check/HtmlTable.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <algorithm>
#include <memory>

namespace htmlcheck {

namespace {

struct Raw {
    TidyReportLevel level;
    int line, column;
    unsigned code;
    std::string text;
    std::vector<std::string> arguments;
};

struct Collector {
    std::vector<Raw> raw;
};

std::vector<std::string> Arguments(TidyMessage m)
{
    std::vector<std::string> out;
    TidyIterator it = tidyGetMessageArguments(m);
    while (it) {
        TidyMessageArgument arg = tidyGetNextMessageArgument(m, &it);
        switch (tidyGetArgType(m, &arg)) {
        case tidyFormatType_STRING: {
            const char* s = tidyGetArgValueString(m, &arg);
            out.emplace_back(s ? s : "");
            break;
        }
        case tidyFormatType_INT:
            out.push_back(std::to_string(tidyGetArgValueInt(m, &arg)));
            break;
        case tidyFormatType_UINT:
            out.push_back(std::to_string(tidyGetArgValueUInt(m, &arg)));
            break;
        default:
            out.emplace_back();
        }
    }
    return out;
}

Bool TIDY_CALL OnMessage(TidyMessage m)
{
    auto* c = static_cast<Collector*>(tidyGetAppData(tidyGetMessageDoc(m)));
    const char* text = tidyGetMessage(m);
    c->raw.push_back(Raw{tidyGetMessageLevel(m), tidyGetMessageLine(m), tidyGetMessageColumn(m),
                         tidyGetMessageCode(m), text ? text : "", Arguments(m)});
    return no; // tidy prints nothing itself
}

// "<p>" or "p" as tidy names an element in its arguments.
std::string_view ElementName(std::string_view argument)
{
    if (argument.size() >= 2 && argument.front() == '<' && argument.back() == '>')
        return argument.substr(1, argument.size() - 2);
    return argument;
}

bool Muted(const Raw& r, Doctype doctype)
{
    // Tidy reads the page as UTF-8 whatever its own code, and so takes the
    // page's charset declaration for a wrong one: that is about the
    // conversion, not the page.
    if (r.code == ATTRIBUTE_VALUE_REPLACED && r.arguments.size() >= 2 && ascii::EqualNoCase(r.arguments[1], "charset"))
        return true;
    // Tidy 5.6 predates many attributes HTML5 allows (loading, srcset on
    // source, inputmode, ...) and calls them proprietary: noise on a page
    // written to HTML5.
    return doctype == Doctype::Html5 && r.code == PROPRIETARY_ATTRIBUTE && r.arguments.size() >= 2
           && htmltable::AllowsAttribute(ElementName(r.arguments[0]), r.arguments[1]);
}

Level LevelOf(TidyReportLevel level)
{
    switch (level) {
    case TidyInfo:
        return Level::Info;
    case TidyWarning:
    case TidyConfig:
    case TidyAccess:
        return Level::Warning;
    default:
        return Level::Error;
    }
}

struct DocDeleter {
    void operator()(TidyDoc d) const { tidyRelease(d); }
};

} // namespace

Doctype DoctypeOfPage(std::string_view utf8)
{
    // The declaration comes first; a byte-order mark, blanks and comments
    // may stand before it.
    const std::string head = ascii::Lowered(utf8.substr(0, 4096));
    const std::size_t at = head.find("<!doctype");
    if (at == std::string::npos) return Doctype::Html5;
    const std::size_t end = head.find('>', at);
    const std::string_view decl = std::string_view(head).substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (decl.find("html 4") != std::string_view::npos || decl.find("xhtml 1") != std::string_view::npos
        || decl.find("html 3") != std::string_view::npos)
        return Doctype::Html401Transitional;
    return Doctype::Html5;
}

std::vector<Message> Check(std::string_view utf8, Doctype doctype)
{
    Collector collector;
    const std::unique_ptr<std::remove_pointer_t<TidyDoc>, DocDeleter> doc(tidyCreate());
    TidyDoc d = doc.get();
    tidySetAppData(d, &collector);
    tidySetMessageCallback(d, OnMessage);
    tidyOptSetBool(d, TidyQuiet, yes);
    tidyOptSetBool(d, TidyShowWarnings, yes);
    tidyOptSetBool(d, TidyShowInfo, yes);
    tidyOptSetInt(d, TidyShowErrors, 1000000); // every error, not tidy's first six
    tidyOptSetInt(d, TidyTabSize, 1);          // a tab is one column, as in the editor
    tidySetInCharEncoding(d, "utf8");
    tidyOptSetValue(d, TidyDoctype, doctype == Doctype::Html5 ? "html5" : "transitional");

    TidyBuffer in;
    tidyBufInit(&in);
    tidyBufAppend(&in, const_cast<char*>(utf8.data()), static_cast<uint>(utf8.size()));
    tidyParseBuffer(d, &in);
    tidyCleanAndRepair(d); // the attribute and version checks run here
    tidyBufFree(&in);

    const LineStarts lines(utf8);
    std::vector<Message> out;
    for (const Raw& r : collector.raw) {
        if (r.level >= TidyDialogueSummary || (r.line <= 0 && r.level == TidyInfo) || Muted(r, doctype)) continue;
        Message m;
        m.level = LevelOf(r.level);
        m.code = r.code;
        m.line = std::max(1, r.line);
        m.column = lines.EditorColumn(m.line, std::max(1, r.column));
        m.text = JapaneseText(r.code, r.arguments);
        if (m.text.empty()) m.text = r.text;
        out.push_back(std::move(m));
    }
    std::stable_sort(out.begin(), out.end(), [](const Message& a, const Message& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    // Tidy repeats a note such as "<table> previously mentioned" for every
    // element it finds misplaced in the table; the list shows it once.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

const char* LevelText(Level level)
{
    switch (level) {
    case Level::Info:
        return "情報";
    case Level::Warning:
        return "警告";
    default:
        return "エラー";
    }
}

} // namespace htmlcheck
