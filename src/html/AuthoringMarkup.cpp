/*
 * Builds the markup strings for the authoring commands from dialog values. The font, link and
 * image starts are assembled one attribute at a time, and user text passes through
 * markup::AttributeText or AddressText. Table counts are parsed and bound to kTableMax. The folder
 * helpers check paths against the file system and HOME, so their results depend on the machine at
 * call time.
 */
#include "html/AuthoringMarkup.h"

#include "base/Paths.h"
#include "html/ColourCode.h"
#include "html/MarkupText.h"

#include <climits>
#include <cstdlib>

namespace authoring {

std::string FontStart(const FontRequest& r)
{
    // Only the exact placeholder texts count as the default; any other box text is written out.
    const bool face = r.face != kDefaultFace;
    const bool size = r.size != kDefaultSize;
    if (!face && !size && !r.colour) return {};
    // Each part adds a trailing blank, and the last part's blank is then turned into the closing
    // bracket.
    std::string start = "<font ";
    if (face) start += "face=\"" + markup::AttributeText(r.face) + "\" ";
    if (size) start += "size=\"" + markup::AttributeText(r.size) + "\" ";
    if (r.colour) start += "color=\"" + colourcode::Code(*r.colour) + "\" ";
    start.back() = '>'; // no blank before the bracket
    return start;
}

int TableCount(std::string_view text)
{
    // Parsing stops at the first non-digit. For example, " 12ab" gives 12, "-3" gives 0, "abc"
    // gives 0 and "999" gives 20.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The index moves past the sign only when there is one.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kTableMax) value = kTableMax + 1; // stays bounded however many digits follow
    }
    if (negative || value <= 0) return 0;
    return value > kTableMax ? kTableMax : static_cast<int>(value);
}

std::string TableText(int rows, int columns)
{
    if (rows <= 0 || columns <= 0) return {};
    if (rows > kTableMax) rows = kTableMax;
    if (columns > kTableMax) columns = kTableMax;
    // One row is built once and repeated, with CRLF line ends. For example, 2 × 3 gives two rows
    // of three empty cells.
    std::string row = "  <tr>\r\n";
    for (int c = 0; c < columns; ++c) row += "    <td></td>\r\n";
    row += "  </tr>\r\n";
    std::string text = "<table border=\"1\">\r\n";
    for (int r = 0; r < rows; ++r) text += row;
    return text + "</table>";
}

std::string_view TargetValue(std::string_view boxText)
{
    static constexpr std::string_view kValues[] = {"_blank", "_top", "_parent", "_self"};
    // kTargetTexts and kValues are matched by position, so the two arrays must stay in the same
    // order.
    for (std::size_t i = 0; i < std::size(kTargetTexts); ++i)
        if (boxText == kTargetTexts[i]) return kValues[i];
    return {};
}

std::string LinkStart(const LinkRequest& r, std::string_view docFolder)
{
    // The address is made relative to the page's folder before it is escaped; the title attribute
    // is written even when it is empty.
    std::string start = "<a href=\"" + markup::AddressText(paths::RelativeTo(docFolder, r.address)) + "\" ";
    const std::string_view target = TargetValue(r.target);
    if (!target.empty()) start += "target=\"" + std::string(target) + "\" ";
    return start + "title=\"" + markup::AttributeText(r.title) + "\">";
}

std::string ImageTag(const ImageRequest& r, std::string_view docFolder)
{
    std::string tag = "<img src=\"" + markup::AddressText(paths::RelativeTo(docFolder, r.address)) + "\" ";
    // The size is written only for a positive width and a height that is not negative.
    if (r.width > 0 && r.height >= 0)
        tag += "width=\"" + std::to_string(r.width) + "\" height=\"" + std::to_string(r.height) + "\" ";
    return tag + "alt=\"" + markup::AttributeText(r.alt) + "\" border=\"0\">";
}

std::string ImageFileToMeasure(std::string_view address, std::string_view docFolder)
{
    if (address.empty() || paths::HasScheme(address)) return {};
    // An absolute path is returned as given, without checking that the file exists.
    if (address.front() == paths::kSeparator) return std::string(address);
    // A relative address needs an absolute page folder, and a page that was never saved has none.
    if (docFolder.empty() || docFolder.front() != paths::kSeparator) return {};
    return paths::Absolute(address, docFolder);
}

namespace {
// Only an absolute path names a folder: a relative one would be looked up in
// whatever folder the program was started from.
bool IsAbsoluteFolder(const std::string& path)
{
    return !path.empty() && path.front() == paths::kSeparator && paths::IsExistingFolder(path);
}
} // namespace

std::string BrowseStartFolder(const std::string& stored, const std::string& docFolder, const std::string& programFolder)
{
    // The stored folder and the program folder are compared with trailing separators added, so
    // "/a/b" and "/a/b/" count as the same folder.
    if (IsAbsoluteFolder(docFolder)) return docFolder;
    // The stored folders start out as the program's folder, where no page lies.
    if (IsAbsoluteFolder(stored) && paths::WithTrailingSeparator(stored) != paths::WithTrailingSeparator(programFolder))
        return stored;
    // HOME must itself be an existing absolute folder, and it gets a trailing separator so that it
    // reads as a folder.
    const char* home = std::getenv("HOME");
    return home != nullptr && IsAbsoluteFolder(home) ? paths::WithTrailingSeparator(home) : std::string();
}

std::string RememberedFolder(const std::string& address)
{
    // An existing folder gets a trailing separator ("/a/b" becomes "/a/b/"); anything else gives
    // FolderOf(address).
    if (IsAbsoluteFolder(address)) return paths::WithTrailingSeparator(address);
    return paths::FolderOf(address);
}

} // namespace authoring
