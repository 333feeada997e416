// The colour picker's model without any widget: the 40 named colours of the
// popup grid, the popup's layout and placement arithmetic, hit testing, key
// navigation, and what selecting, accepting and cancelling report. The Qt
// controls (ui/ColourPicker.h, ui/ColourGridPopup.h) only measure text, paint
// and route events through these functions. Pure functions, any thread.
//
// Colours are Windows COLORREF values (0x00BBGGRR) held in an unsigned, since
// the settings file and the dialogs that use the picker store them that way.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// The "標準色" box's value. Its high byte marks it as no real colour, so code
// that reads bytes from it sees black.
constexpr unsigned CLR_DEFAULT = 0xFF000000u;

namespace colourpicker {

constexpr unsigned Rgb(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned RedOf(unsigned colour) { return colour & 0xFFu; }
constexpr unsigned GreenOf(unsigned colour) { return (colour >> 8) & 0xFFu; }
constexpr unsigned BlueOf(unsigned colour) { return (colour >> 16) & 0xFFu; }
// COLORREF values with a non-zero high byte (CLR_DEFAULT, the Windows system
// colour references) name no RGB colour of their own.
constexpr bool IsPlainRgb(unsigned colour) { return (colour & 0xFF000000u) == 0; }

struct NamedColour {
    unsigned colour;
    std::string_view name; // the cell's tooltip
};

constexpr int kColourCount = 40;
constexpr int kColumns = 8;

// Index order is the grid order, row by row.
const std::array<NamedColour, kColourCount>& ColourTable();

// The first table index holding `colour`, or -1.
int FindColour(unsigned colour);

// Item coding shared by the current (highlighted) and the chosen item.
constexpr int kNoItem = -1;
constexpr int kCustomItem = -2;  // "その他の色..."
constexpr int kDefaultItem = -3; // "標準色"

// The item that matches the colour the popup opened with.
int ChosenIndexFor(unsigned initial, bool hasDefault, bool hasCustom);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Right and bottom edges are outside, as with Windows rectangles.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Deflate(int d) const { return {left + d, top + d, right - d, bottom - d}; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0, height = 0;
};

// Side of a colour cell: 18 pixels, larger only when a wide 3-D edge would
// leave a swatch under 5 pixels.
int BoxSizeFor(int margin);

struct GridLayout {
    int margin = 0;
    int box = 0;
    int count = kColourCount;
    int columns = kColumns;
    int rows = 0;
    Rect window;        // screen coordinates
    bool hasDefault = false;
    Rect defaultBox;    // client coordinates
    bool hasCustom = false;
    Rect customBox;     // client coordinates

    Rect Client() const { return {0, 0, window.Width(), window.Height()}; }
    Rect CellRect(int index) const; // client coordinates, where the cell is drawn
    // The item under a client point; no value on none. The sensitive areas lie
    // one margin below and right of the drawn ones, as users of the Windows
    // program are used to.
    std::optional<int> ItemAt(int x, int y) const;
    // Tooltip lookup uses the drawn cell rectangles; -1 outside every cell.
    int CellAt(int x, int y) const;
};

// Lays the popup out at (left, top). A text's size is given only when that box
// exists (its caption is not empty); it is the caption measured in the popup
// font.
GridLayout LayoutGrid(int left, int top, int margin,
                      std::optional<Size> defaultText, std::optional<Size> customText,
                      int count = kColourCount);

// Keeps the popup window inside `screen` (the screen's available area): shifted
// left when it sticks out on the right, right when it starts left of the
// screen, and above the picker (up by its own height plus the picker's) when
// it sticks out at the bottom. A popup that then reaches above the screen is
// pinned to its top so that its grid stays reachable.
Rect KeepOnScreen(Rect window, Rect screen, int pickerHeight);

enum class PopupKey { Up, Down, Left, Right, Enter, Space, Escape, Other };

struct GridShape {
    int count = kColourCount;
    int columns = kColumns;
    bool hasDefault = false;
    bool hasCustom = false;
};

// The item an arrow key moves to from `current` (an item, or kNoItem which
// acts as the cell at row -1, column -1).
int Navigate(int current, PopupKey arrow, const GridShape& shape);

struct KeyOutcome {
    enum Kind { Select, Accept, Cancel, PassOn } kind = PassOn;
    int item = kNoItem; // for Select; the key then also goes on to the default handling
};
KeyOutcome OnKey(int current, PopupKey key, const GridShape& shape);

// An item number past the grid means the custom box.
int NormaliseItem(int item, int count = kColourCount);

struct SelectionEffect {
    unsigned reported; // what CPK_SELCHANGE carries
    unsigned chosen;   // the chosen colour afterwards
};
SelectionEffect OnSelect(int item, unsigned initial, unsigned chosen);

struct Ending {
    bool accepted;
    unsigned colour; // what CPK_SELENDOK / CPK_SELENDCANCEL carries
};
// Accepting on the custom box asks `askCustom` (the system colour dialog,
// opened on the initial colour); its cancel turns the ending into a cancel.
Ending EndChoice(bool accept, int current, unsigned initial, unsigned chosen,
                 const std::function<std::optional<unsigned>(unsigned initial)>& askCustom);

// The picker button's size: d is the larger of the arrow's two sides, each
// the larger of five 3-D edges and a scroll-bar thumb.
struct PickerMetrics {
    int edgeX = 2, edgeY = 2;   // 3-D edge width and height
    int hThumb = 16, vThumb = 16; // horizontal scroll-bar thumb width, vertical thumb height
};
int ArrowSide(const PickerMetrics& m);
Size PickerSize(int currentWidth, const PickerMetrics& m);
Rect ArrowRect(const Rect& client, const PickerMetrics& m);

} // namespace colourpicker
