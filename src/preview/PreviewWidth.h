// The preview's page widths: fit the pane, or lay the page out as a phone,
// a tablet or a desktop screen would, honouring the page's viewport meta,
// and scale the result down when the pane is narrower. Pure functions; any
// thread; no Qt.
#pragma once
#include <optional>
#include <string_view>

namespace preview {

// The choices in the order the preview pane offers them; the number is the
// one remembered in the settings.
enum PreviewWidthChoice { kWidthFit = 0, kWidthPhone = 1, kWidthTablet = 2, kWidthDesktop = 3 };
constexpr int kWidthChoiceCount = 4;

// The device width of a choice in CSS pixels; 0 for "fit the pane".
int DeviceWidth(int choice);
// The menu text of a choice ("幅に合わせる", "375 px (スマートフォン)", ...).
const char* WidthChoiceText(int choice);
// A stored value outside the choices means "fit".
int ValidWidthChoice(int stored);

// The layout width a viewport meta's content asks for on a device of
// `deviceWidth`: "width=device-width" that width, "width=N" N (kept within
// 200 to 10000); nothing when the content names no width.
std::optional<int> ViewportWidth(std::string_view content, int deviceWidth);

// A page without a viewport meta is laid out this wide on a phone or tablet.
constexpr int kDesktopLayoutWidth = 980;

struct PreviewFrame {
    int shownWidth = 0;  // the browser's width in the pane, in pixels
    int layoutWidth = 0; // the page's window.innerWidth
    double zoom = 1.0;   // shownWidth / layoutWidth
};

// Where and how large the page is shown for `choice` in a pane `paneWidth`
// wide. `viewport` is the content of the page's viewport meta, absent when
// the page has none.
PreviewFrame FrameFor(int choice, int paneWidth, std::optional<std::string_view> viewport);

} // namespace preview
