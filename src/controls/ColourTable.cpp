/*
 * Holds the colour picker's 40-entry table and the widget-free arithmetic built on it. Item
 * numbers are shared throughout: non-negative values index the table, the negative constants name
 * no item and the custom and default boxes. LayoutGrid fills a GridLayout that CellRect, ItemAt
 * and CellAt then query for drawing, clicks and tooltips. OnKey routes arrows to Navigate, and
 * OnSelect and EndChoice turn the resulting item into reported colours. The only state is the
 * table, built once.
 */
#include "controls/ColourTable.h"

#include <algorithm>

namespace colourpicker {

// A function-local static, so the table is built on the first call and every caller gets a
// reference to the same array.
const std::array<NamedColour, kColourCount>& ColourTable()
{
    // Entries 2 and 4 keep the values the settings files of existing users
    // were saved with, whatever their names suggest; entry 35's name ends in a
    // blank for the same reason.
    static const std::array<NamedColour, kColourCount> table = {{
        {Rgb(0, 0, 0), "Black"},
        {Rgb(165, 42, 0), "Brown"},
        {Rgb(0, 64, 64), "Dark Olive Green"},
        {Rgb(0, 85, 0), "Dark Green"},
        {Rgb(0, 0, 94), "Dark Teal"},
        {Rgb(0, 0, 139), "Dark blue"},
        {Rgb(75, 0, 130), "Indigo"},
        {Rgb(40, 40, 40), "Dark grey"},
        {Rgb(139, 0, 0), "Dark red"},
        {Rgb(255, 104, 32), "Orange"},
        {Rgb(139, 139, 0), "Dark yellow"},
        {Rgb(0, 147, 0), "Green"},
        {Rgb(56, 142, 142), "Teal"},
        {Rgb(0, 0, 255), "Blue"},
        {Rgb(123, 123, 192), "Blue-grey"},
        {Rgb(102, 102, 102), "Grey - 40"},
        {Rgb(255, 0, 0), "Red"},
        {Rgb(255, 173, 91), "Light orange"},
        {Rgb(50, 205, 50), "Lime"},
        {Rgb(60, 179, 113), "Sea green"},
        {Rgb(127, 255, 212), "Aqua"},
        {Rgb(125, 158, 192), "Light blue"},
        {Rgb(128, 0, 128), "Violet"},
        {Rgb(127, 127, 127), "Grey - 50"},
        {Rgb(255, 192, 203), "Pink"},
        {Rgb(255, 215, 0), "Gold"},
        {Rgb(255, 255, 0), "Yellow"},
        {Rgb(0, 255, 0), "Bright green"},
        {Rgb(64, 224, 208), "Turquoise"},
        {Rgb(192, 255, 255), "Skyblue"},
        {Rgb(72, 0, 72), "Plum"},
        {Rgb(192, 192, 192), "Light grey"},
        {Rgb(255, 228, 225), "Rose"},
        {Rgb(210, 180, 140), "Tan"},
        {Rgb(255, 255, 224), "Light yellow"},
        {Rgb(152, 251, 152), "Pale green "},
        {Rgb(175, 238, 238), "Pale turquoise"},
        {Rgb(104, 131, 139), "Pale blue"},
        {Rgb(230, 230, 250), "Lavender"},
        {Rgb(255, 255, 255), "White"},
    }};
    return table;
}

// Every entry is built by Rgb, whose high byte is zero, so CLR_DEFAULT and other values with a
// high byte set always give -1.
int FindColour(unsigned colour)
{
    const auto& table = ColourTable();
    for (int i = 0; i < kColourCount; ++i) {
        if (table[i].colour == colour)
            return i;
    }
    return -1;
}

// CLR_DEFAULT without a default box falls through to FindColour, fails, and lands on the custom
// box or on no item; Rgb(255, 0, 0) gives 16.
int ChosenIndexFor(unsigned initial, bool hasDefault, bool hasCustom)
{
    if (initial == CLR_DEFAULT && hasDefault)
        return kDefaultItem;
    if (const int found = FindColour(initial); found >= 0)
        return found;
    return hasCustom ? kCustomItem : kNoItem;
}

// With margin 2 the swatch is 18 - 6 = 12 and the box stays 18; from margin 6 (18 - 14 = 4) the
// box grows to 2m + 7, which leaves a swatch of exactly 5.
int BoxSizeFor(int margin)
{
    constexpr int kBox = 18;
    constexpr int kSmallestSwatch = 5;
    if (kBox - (2 * margin + 2) < kSmallestSwatch)
        return 2 * margin + 7;
    return kBox;
}

// With 8 columns, box 18, margin 2 and no default box, index 9 is row 1, column 1: (20, 20, 38,
// 38); a default box pushes every row down by its height plus one margin.
Rect GridLayout::CellRect(int index) const
{
    const int row = index / columns;
    const int column = index % columns;
    const int t = hasDefault ? defaultBox.Height() + margin : 0;
    const int x = column * box + margin;
    const int y = row * box + margin + t;
    return {x, y, x + box, y + box};
}

// The custom box is tested before the default box, and the default box's height alone is removed
// from y, without the extra margin that CellRect adds.
std::optional<int> GridLayout::ItemAt(int x, int y) const
{
    x -= margin;
    y -= margin;
    if (hasCustom && customBox.Contains(x, y))
        return kCustomItem;
    if (hasDefault && defaultBox.Contains(x, y))
        return kDefaultItem;
    if (hasDefault)
        y -= defaultBox.Height();
    // Truncating division, so the margin strip left of and above the grid
    // belongs to the first column and row.
    const int row = y / box;
    const int column = x / box;
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return std::nullopt;
    const int index = row * columns + column;
    // Catches points in the empty cells of a last row that is only partly filled.
    if (index >= count)
        return std::nullopt;
    return index;
}

// A linear scan over the drawn rectangles, so it disagrees with ItemAt by the one-margin shift.
int GridLayout::CellAt(int x, int y) const
{
    for (int i = 0; i < count; ++i) {
        if (CellRect(i).Contains(x, y))
            return i;
    }
    return -1;
}

GridLayout LayoutGrid(int left, int top, int margin,
                      std::optional<Size> defaultText, std::optional<Size> customText, int count)
{
    GridLayout g;
    g.margin = margin;
    g.box = BoxSizeFor(margin);
    g.count = count;
    g.columns = kColumns;
    // Rounds up: 40 colours in 8 columns give 5 rows, 41 would give 6.
    g.rows = (count + g.columns - 1) / g.columns;
    g.hasDefault = defaultText.has_value();
    g.hasCustom = customText.has_value();

    int w = 0, h = 0;
    if (g.hasDefault || g.hasCustom) {
        const Size d = defaultText.value_or(Size{});
        const Size c = customText.value_or(Size{});
        w = std::max(d.width, c.width) + 2 * margin;
        h = std::max(d.height, c.height) + 4 * margin + 2;
    }

    // With margin 2 and box 18 the bare grid window is 148 by 94.
    g.window = {left, top, left + 2 * margin + g.box * g.columns, top + 2 * margin + g.box * g.rows};
    // The default box must be placed before the custom box, since the custom box's top is read
    // from the window height this step has already grown.
    if (g.hasDefault) {
        g.window.right = std::max(g.window.right, left + w);
        const int inner = g.window.Width() - 2 * margin;
        g.defaultBox = {margin, margin, margin + inner, h + 2 * margin};
        g.window.bottom += 2 * margin + g.defaultBox.Height();
    }
    if (g.hasCustom) {
        g.window.right = std::max(g.window.right, left + w);
        const int height = g.window.Height();
        g.customBox = {margin, height, g.window.Width() - margin, height + margin + h};
        g.window.bottom += 2 * margin + g.customBox.Height();
    }
    return g;
}

// Right is checked before left, so a window wider than the screen ends aligned to its left edge;
// likewise the final top clamp wins over the flip above the picker.
Rect KeepOnScreen(Rect window, Rect screen, int pickerHeight)
{
    if (window.right > screen.right)
        window = window.Offset(screen.right - window.right, 0);
    if (window.left < screen.left)
        window = window.Offset(screen.left - window.left, 0);
    if (window.bottom > screen.bottom)
        window = window.Offset(0, -(window.Height() + pickerHeight));
    if (window.top < screen.top)
        window = window.Offset(0, screen.top - window.top);
    return window;
}

namespace {

struct RowColumn {
    int row, column;
};

// Negative items map to row -1, column -1; in Navigate only kNoItem gets here, because both boxes
// are handled before the call.
RowColumn RowColumnOf(int item, const GridShape& s)
{
    if (item >= 0)
        return {item / s.columns, item % s.columns};
    return {-1, -1};
}

// A row past the grid needs no test of its own: its index is always at least count.
int IndexAt(int row, int column, const GridShape& s)
{
    if (row < 0 || column < 0 || column >= s.columns)
        return -1;
    const int index = row * s.columns + column;
    return index < s.count ? index : -1;
}

int First(const GridShape&) { return 0; }
int Last(const GridShape& s) { return s.count - 1; }

// Past the end of the grid: the box below it, else the one above, else wrap.
int AfterGrid(const GridShape& s)
{
    if (s.hasCustom)
        return kCustomItem;
    if (s.hasDefault)
        return kDefaultItem;
    return First(s);
}

// Before the start of the grid: the box above it, else the one below, else wrap.
int BeforeGrid(const GridShape& s)
{
    if (s.hasDefault)
        return kDefaultItem;
    if (s.hasCustom)
        return kCustomItem;
    return Last(s);
}

} // namespace

// From kNoItem, Down and Right both find no cell at row -1 and go to AfterGrid, while Up and Left
// go to BeforeGrid.
int Navigate(int current, PopupKey arrow, const GridShape& s)
{
    const bool forward = arrow == PopupKey::Down || arrow == PopupKey::Right;
    if (current == kDefaultItem)
        return forward ? First(s) : (s.hasCustom ? kCustomItem : Last(s));
    if (current == kCustomItem)
        return forward ? (s.hasDefault ? kDefaultItem : First(s)) : Last(s);

    auto [row, column] = RowColumnOf(current, s);
    switch (arrow) {
    // With 40 colours, Down from 37 asks for index 45, finds none and leaves the grid.
    case PopupKey::Down: {
        const int below = IndexAt(row + 1, column, s);
        return below >= 0 ? below : AfterGrid(s);
    }
    case PopupKey::Up:
        if (row > 0)
            return IndexAt(row - 1, column, s);
        return BeforeGrid(s);
    // Right from the last column wraps to the next row's first cell: 7 goes to 8.
    case PopupKey::Right: {
        if (column < s.columns - 1) {
            ++column;
        } else {
            column = 0;
            ++row;
        }
        const int next = IndexAt(row, column, s);
        return next >= 0 ? next : AfterGrid(s);
    }
    // Left from the first column goes to the end of the row above: 8 goes to 7.
    case PopupKey::Left:
        if (column > 0)
            return IndexAt(row, column - 1, s);
        if (row > 0)
            return IndexAt(row - 1, s.columns - 1, s);
        return BeforeGrid(s);
    default:
        return current;
    }
}

KeyOutcome OnKey(int current, PopupKey key, const GridShape& shape)
{
    switch (key) {
    case PopupKey::Up:
    case PopupKey::Down:
    case PopupKey::Left:
    case PopupKey::Right:
        return {KeyOutcome::Select, Navigate(current, key, shape)};
    case PopupKey::Enter:
    case PopupKey::Space:
        return {KeyOutcome::Accept, current};
    case PopupKey::Escape:
        return {KeyOutcome::Cancel, current};
    case PopupKey::Other:
        break;
    }
    // Reached by Other and by any value outside the enumerators.
    return {KeyOutcome::PassOn, current};
}

// Negative item codes pass through unchanged; with 40 colours, 40 becomes kCustomItem.
int NormaliseItem(int item, int count)
{
    // The table has `count` entries, so an index equal to it is already past
    // the grid.
    return item >= count ? kCustomItem : item;
}

// The custom box reports the initial colour but leaves the chosen one alone; kNoItem and
// out-of-range items report the current choice unchanged.
SelectionEffect OnSelect(int item, unsigned initial, unsigned chosen)
{
    if (item == kCustomItem)
        return {initial, chosen};
    if (item == kDefaultItem)
        return {CLR_DEFAULT, CLR_DEFAULT};
    if (item >= 0 && item < kColourCount) {
        const unsigned colour = ColourTable()[item].colour;
        return {colour, colour};
    }
    return {chosen, chosen};
}

Ending EndChoice(bool accept, int current, unsigned initial, unsigned chosen,
                 const std::function<std::optional<unsigned>(unsigned initial)>& askCustom)
{
    if (!accept)
        return {false, initial};
    if (current == kCustomItem) {
        // An empty askCustom is treated like a cancelled dialog.
        const std::optional<unsigned> picked = askCustom ? askCustom(initial) : std::nullopt;
        if (!picked)
            return {false, initial};
        return {true, *picked};
    }
    return {true, chosen};
}

// With the default metrics both sides are max(10, 16) = 16, so d is 16.
int ArrowSide(const PickerMetrics& m)
{
    const int width = std::max(5 * m.edgeX, m.hThumb);
    const int height = std::max(5 * m.edgeY, m.vThumb);
    return std::max(width, height);
}

// With the default metrics the button is at least 2 × (2 + 16) = 36 wide and 16 + 4 = 20 high.
Size PickerSize(int currentWidth, const PickerMetrics& m)
{
    const int d = ArrowSide(m);
    return {std::max(currentWidth, 2 * (m.edgeX + d)), d + 2 * m.edgeY};
}

// The arrow is d wide against the right edge, inset by one edge each way; client (0, 0, 100, 20)
// gives (82, 2, 98, 18).
Rect ArrowRect(const Rect& client, const PickerMetrics& m)
{
    const int d = ArrowSide(m);
    return {client.right - d - m.edgeX, client.top + m.edgeY, client.right - m.edgeX,
            client.bottom - m.edgeY};
}

} // namespace colourpicker
