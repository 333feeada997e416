/*
 * Turns a width choice, the pane's width and a page's viewport meta into the browser's shown
 * width, the page's layout width and the zoom between them. FrameFor checks the choice and takes
 * its device width. A viewport width then replaces the layout width, or a phone or tablet page
 * without a viewport meta is widened to the desktop layout width. Last, the browser is narrowed to
 * the pane and the layout is capped so that the zoom stays at or above a quarter.
 */
#include "preview/PreviewWidth.h"

#include "base/Ascii.h"

#include <algorithm>
#include <string>

namespace preview {

namespace {
// The browser engine zooms between a quarter and five times.
constexpr double kMinZoom = 0.25;
constexpr int kMinViewport = 200;
constexpr int kMaxViewport = 10000;

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
} // namespace

int DeviceWidth(int choice)
{
    switch (choice) {
    case kWidthPhone: return 375;
    case kWidthTablet: return 768;
    case kWidthDesktop: return 1280;
    default: return 0;
    }
}

const char* WidthChoiceText(int choice)
{
    switch (choice) {
    case kWidthPhone: return "375 px (スマートフォン)";
    case kWidthTablet: return "768 px (タブレット)";
    case kWidthDesktop: return "1280 px";
    default: return "幅に合わせる";
    }
}

int ValidWidthChoice(int stored)
{
    return stored >= 0 && stored < kWidthChoiceCount ? stored : kWidthFit;
}

std::optional<int> ViewportWidth(std::string_view content, int deviceWidth)
{
    // "width=device-width, initial-scale=1": pairs split at ',' or ';'.
    while (!content.empty()) {
        const std::size_t cut = content.find_first_of(",;");
        const std::string_view pair = content.substr(0, cut);
        content = cut == std::string_view::npos ? std::string_view() : content.substr(cut + 1);
        const std::size_t eq = pair.find('=');
        // The first pair whose key is width decides, even when its value cannot be read; later
        // pairs are not looked at.
        if (eq == std::string_view::npos || !ascii::EqualNoCase(Trimmed(pair.substr(0, eq)), "width")) continue;
        const std::string_view value = Trimmed(pair.substr(eq + 1));
        if (ascii::EqualNoCase(value, "device-width")) return deviceWidth;
        int n = 0;
        std::size_t digits = 0;
        // Only the leading digits count: "width=600px" gives 600 and "width=50" is raised to 200.
        // Reading stops once the number reaches the upper bound, so "width=123456" stops at 12345
        // and is cut to 10000 without overflow.
        while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9' && n < kMaxViewport)
            n = n * 10 + (value[digits++] - '0');
        if (digits == 0) return std::nullopt; // a width the browser would ignore
        return std::clamp(n, kMinViewport, kMaxViewport);
    }
    return std::nullopt;
}

PreviewFrame FrameFor(int choice, int paneWidth, std::optional<std::string_view> viewport)
{
    paneWidth = std::max(paneWidth, 1);
    const int device = DeviceWidth(ValidWidthChoice(choice));
    if (device == 0) return {paneWidth, paneWidth, 1.0};
    int layout = device;
    if (viewport) {
        if (const std::optional<int> asked = ViewportWidth(*viewport, device)) layout = *asked;
    } else if (device < kDesktopLayoutWidth) {
        layout = kDesktopLayoutWidth;
    }
    const int shown = std::min(device, paneWidth);
    // Beyond the engine's smallest zoom the page is laid out narrower.
    layout = std::min(layout, static_cast<int>(shown / kMinZoom));
    return {shown, layout, static_cast<double>(shown) / layout};
}

} // namespace preview
