/*
 * Builds and reads the "HTML Format" clipboard data. BuildHtmlFormat lays out the header, the
 * fragment and the trailer first, with every offset field as eight zeros, then overwrites those
 * zeros in place. The fields have a fixed width, so writing them moves no byte and the offsets
 * found before stay true. ParseHtmlFormatHeader reads the same four fields back with ReadField.
 */
#include "html/HtmlClipboard.h"

#include <cstdio>

namespace htmlclip {

namespace {

constexpr std::string_view kHeader =
    "Version:0.9\r\n"
    "StartHTML:00000000\r\n"
    "EndHTML:00000000\r\n"
    "StartFragment:00000000\r\n"
    "EndFragment:00000000\r\n"
    "<html><body>\r\n"
    "<!--StartFragment -->\r\n";
constexpr std::string_view kStartComment = "<!--StartFragment -->";
constexpr std::string_view kEndComment = "<!--EndFragment-->";
constexpr std::string_view kTrailer = "<!--EndFragment-->\r\n</body>\r\n</html>";
constexpr unsigned kLargestOffset = 99999999;

// Writes `value` as eight digits over the zeros that follow `field`.
void FillField(std::string& data, std::string_view field, unsigned value)
{
    // The first occurrence is the header's, since the header comes before any fragment text.
    const size_t at = data.find(field) + field.size();
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08u", value);
    data.replace(at, 8, digits, 8);
}

std::optional<unsigned> ReadField(std::string_view data, std::string_view field)
{
    const size_t at = data.find(field);
    if (at == std::string_view::npos) return std::nullopt;
    size_t i = at + field.size();
    if (i >= data.size() || data[i] < '0' || data[i] > '9') return std::nullopt;
    unsigned long long value = 0;
    for (; i < data.size() && data[i] >= '0' && data[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(data[i] - '0');
        // This is checked per digit, so a long run of digits fails before the 64-bit value could
        // overflow.
        if (value > kLargestOffset) return std::nullopt;
    }
    return static_cast<unsigned>(value);
}

} // namespace

std::string BuildHtmlFormat(std::string_view fragmentUtf8)
{
    // The 2 is the "\r\n" appended after the fragment.
    const size_t total = kHeader.size() + fragmentUtf8.size() + 2 + kTrailer.size();
    if (total > kLargestOffset) return {};

    std::string data;
    data.reserve(total);
    data.append(kHeader);
    data.append(fragmentUtf8);
    data.append("\r\n");
    data.append(kTrailer);

    // The first "<html>" and the first StartFragment comment are the header's, and the last
    // EndFragment comment is the trailer's, so the same texts inside the fragment do not move
    // them. With the 8-byte fragment "<b>x</b>", StartHTML is 97, StartFragment is 132,
    // EndFragment is 144 and EndHTML is 180.
    const size_t startHtml = data.find("<html>");
    const size_t startFragment = data.find(kStartComment) + kStartComment.size();
    const size_t endFragment = data.rfind(kEndComment);
    FillField(data, "StartHTML:", static_cast<unsigned>(startHtml));
    FillField(data, "EndHTML:", static_cast<unsigned>(data.size()));
    FillField(data, "StartFragment:", static_cast<unsigned>(startFragment));
    FillField(data, "EndFragment:", static_cast<unsigned>(endFragment));
    return data;
}

std::optional<HtmlFormatOffsets> ParseHtmlFormatHeader(std::string_view data)
{
    const auto startHtml = ReadField(data, "StartHTML:");
    const auto endHtml = ReadField(data, "EndHTML:");
    const auto startFragment = ReadField(data, "StartFragment:");
    const auto endFragment = ReadField(data, "EndFragment:");
    if (!startHtml || !endHtml || !startFragment || !endFragment) return std::nullopt;
    if (*endHtml > data.size() || *startHtml > *endHtml || *startFragment > *endFragment ||
        *endFragment > *endHtml)
        return std::nullopt;
    return HtmlFormatOffsets{*startHtml, *endHtml, *startFragment, *endFragment};
}

} // namespace htmlclip
