// The markup of the font, table, link and image commands, built from what
// their dialogs give back. Values and results are UTF-8; the inserter turns
// them into code page 932 (markup::Cp932Markup). Every value typed by the user
// is escaped for its attribute. Pure functions apart from the file-system
// looks of the start-folder rules; any thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace authoring {

// ---- Font ("フォントの設定") ----
inline constexpr std::string_view kDefaultFace = "フォントの種類(標準)";
inline constexpr std::string_view kDefaultSize = "大きさ(標準)";

struct FontRequest {
    std::string face;              // the face box's text
    std::string size;              // the size box's text
    std::optional<unsigned> colour; // COLORREF (0x00BBGGRR); none = the default colour
};

// "<font face=\"…\" size=\"…\" color=\"#rrggbb\">" with only the parts that
// are not the default; "" when all three are the defaults (nothing to insert).
std::string FontStart(const FontRequest& request);
inline constexpr std::string_view kFontEnd = "</font>";

// ---- Table ("表の挿入") ----
// The arrows' range; a typed count is bound to it too.
inline constexpr int kTableMin = 1;
inline constexpr int kTableMax = 20;

// A count field's text as a decimal number (leading blanks and a sign
// allowed, the rest ignored, no number reads as 0), bound to at most
// kTableMax. 0 or less means "insert nothing".
int TableCount(std::string_view text);

// The table with `rows` × `columns` empty cells; "" when either is 0 or less.
// Counts above kTableMax are bound to it.
std::string TableText(int rows, int columns);

// ---- Link ("リンク挿入") and image ("画像挿入") ----
struct LinkRequest {
    std::string address; // as typed or chosen; made relative to the page
    std::string title;
    std::string target;  // the target box's text
};

// The target box's items in their order, and the value each stands for; any
// other text gives no target attribute.
inline constexpr std::string_view kTargetTexts[] = {"新しいウィンドウ", "全画面", "親ウィンドウ", "同一ウィンドウ"};
std::string_view TargetValue(std::string_view boxText);

// "<a href=\"…\" target=\"…\" title=\"…\">" (the title always, the target
// when the box names one). `docFolder` is the page's folder ("" for a page
// never saved: the address then stays as entered).
std::string LinkStart(const LinkRequest& request, std::string_view docFolder);
inline constexpr std::string_view kLinkEnd = "</a>";

struct ImageRequest {
    std::string address;
    std::string alt;
    int width = 0;  // measured; 0 = unknown
    int height = 0;
};

// "<img src=\"…\" width=\"W\" height=\"H\" alt=\"…\" border=\"0\">", the size
// only when the width is known.
std::string ImageTag(const ImageRequest& request, std::string_view docFolder);

// The local file whose picture size is measured for `address`: an absolute
// path as it is, a relative one inside the page's folder; "" for an address
// with a scheme, an empty one, or a relative one on a page never saved.
std::string ImageFileToMeasure(std::string_view address, std::string_view docFolder);

// Where a browse button's file dialog starts: the page's folder when it is
// an existing absolute folder, else the stored folder when it is one and not
// the program's folder, else the user's home folder ("" without one).
std::string BrowseStartFolder(const std::string& stored, const std::string& docFolder, const std::string& programFolder);

// What LINK_INIT_DIR / IMG_INIT_DIR keep after OK: the folder of the address
// ("/a/b/" for an existing folder "/a/b"), "" when the address has none.
std::string RememberedFolder(const std::string& address);

} // namespace authoring
