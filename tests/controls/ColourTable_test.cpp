/*
 * Tests the pure logic of a colour picker popup: packing colours with red in the low byte, a table
 * of 40 named colours, choosing the item the popup opens on, laying out the swatch grid with an
 * optional default box above and custom box below, hit testing, keeping the popup on screen,
 * arrow-key navigation, and what selecting and ending report. Items are cell indices 0 to 39 plus
 * the three special values kDefaultItem, kCustomItem and kNoItem, so every function that takes or
 * returns an item must keep those apart from cell numbers. Nearly every case here is a table of
 * inputs with expected outputs.
 */
#include "controls/ColourTable.h"
#include "controls/ControlMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace colourpicker;

namespace {

// Short names for the three special item values, so the case tables below stay readable.
constexpr int D = kDefaultItem;
constexpr int C = kCustomItem;
constexpr int N = kNoItem;

// Rgb(0x12, 0x34, 0x56) packs to 0x00563412: red in the lowest byte, blue in the third, the top
// byte zero.
TEST(ColourTable, ColourRefByteOrderIsRedGreenBlueFromTheLowByte)
{
    EXPECT_EQ(Rgb(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(RedOf(0x00563412u), 0x12u);
    EXPECT_EQ(GreenOf(0x00563412u), 0x34u);
    EXPECT_EQ(BlueOf(0x00563412u), 0x56u);
    EXPECT_TRUE(IsPlainRgb(Rgb(255, 255, 255)));
    EXPECT_FALSE(IsPlainRgb(CLR_DEFAULT));
    // Dialogs that read bytes from the default value see black.
    EXPECT_EQ(RedOf(CLR_DEFAULT) + GreenOf(CLR_DEFAULT) + BlueOf(CLR_DEFAULT), 0u);
}

TEST(ColourTable, MessageNumbersAreTheWindowsOnes)
{
    const std::vector<int> numbers = {CPK_SELCHANGE, CPK_DROPDOWN, CPK_CLOSEUP, CPK_SELENDOK,
                                      CPK_SELENDCANCEL};
    EXPECT_EQ(numbers, (std::vector<int>{2025, 2026, 2027, 2028, 2029}));
}

struct EntryCase {
    int index;
    const char* name;
    unsigned r, g, b;
};

// The entries people trip over: the ends, the two whose values do not match
// their names, the name with a trailing blank, and the ones straddling rows.
const EntryCase kEntries[] = {
    {0, "Black", 0, 0, 0},          {1, "Brown", 165, 42, 0},
    {2, "Dark Olive Green", 0, 64, 64}, {4, "Dark Teal", 0, 0, 94},
    {7, "Dark grey", 40, 40, 40},   {8, "Dark red", 139, 0, 0},
    {13, "Blue", 0, 0, 255},        {16, "Red", 255, 0, 0},
    {20, "Aqua", 127, 255, 212},    {23, "Grey - 50", 127, 127, 127},
    {30, "Plum", 72, 0, 72},        {35, "Pale green ", 152, 251, 152},
    {37, "Pale blue", 104, 131, 139}, {39, "White", 255, 255, 255},
};

TEST(ColourTable, EntriesHaveTheirNamesAndValues)
{
    const auto& table = ColourTable();
    for (const EntryCase& e : kEntries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(table[e.index].name, std::string(e.name));
        EXPECT_EQ(table[e.index].colour, Rgb(e.r, e.g, e.b));
    }
}

// FindColour(entry.colour) returning i for every entry holds only because no two entries share a
// colour; a duplicate would make a later cell unreachable by colour.
TEST(ColourTable, NamesAndColoursAreDistinctSoEveryCellIsFoundAgain)
{
    std::set<std::string> names;
    std::set<unsigned> colours;
    for (int i = 0; i < kColourCount; ++i) {
        const NamedColour& entry = ColourTable()[i];
        names.insert(std::string(entry.name));
        colours.insert(entry.colour);
        EXPECT_EQ(FindColour(entry.colour), i);
        EXPECT_TRUE(IsPlainRgb(entry.colour));
    }
    EXPECT_EQ(names.size(), 40u);
    EXPECT_EQ(colours.size(), 40u);
    EXPECT_EQ(FindColour(Rgb(1, 2, 3)), -1);
    EXPECT_EQ(FindColour(CLR_DEFAULT), -1);
}

struct ChosenCase {
    unsigned initial;
    bool hasDefault, hasCustom;
    int expected;
};

// A table colour selects its cell whatever boxes exist; CLR_DEFAULT selects the default box if
// shown, else the custom box; any other colour selects the custom box, else nothing.
TEST(ColourTable, ChosenIndexMatchesTheOpeningColour)
{
    const ChosenCase cases[] = {
        {CLR_DEFAULT, true, true, D},
        {CLR_DEFAULT, false, true, C},  // no default box: not in the table either
        {CLR_DEFAULT, false, false, N},
        {Rgb(0, 0, 0), true, true, 0},
        {Rgb(255, 0, 0), false, false, 16},
        {Rgb(255, 255, 255), true, true, 39},
        {Rgb(1, 2, 3), true, true, C},
        {Rgb(1, 2, 3), true, false, N},
    };
    for (const ChosenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.initial << " " << c.hasDefault << c.hasCustom);
        EXPECT_EQ(ChosenIndexFor(c.initial, c.hasDefault, c.hasCustom), c.expected);
    }
}

// The cases fit max(18, 2 × margin + 7): margin 5 gives 17, so 18 holds, while 6 gives 19 and 10
// gives 27.
TEST(ColourTable, BoxSizeGrowsOnlyWhenTheSwatchWouldGetTooSmall)
{
    const std::pair<int, int> cases[] = {{0, 18}, {2, 18}, {5, 18}, {6, 19}, {10, 27}};
    for (auto [margin, box] : cases) {
        SCOPED_TRACE(margin);
        EXPECT_EQ(BoxSizeFor(margin), box);
    }
}

TEST(ColourTable, LayoutWithBothBoxes)
{
    // margin 2, box 18; texts 60x13 and 80x13: w = 84, h = 13 + 8 + 2 = 23
    const GridLayout g = LayoutGrid(100, 200, 2, Size{60, 13}, Size{80, 13});
    // With 40 cells in 8 columns there are 5 rows of 18 pixels, and the grid's 144-pixel width,
    // wider than either text, sets both boxes' width.
    EXPECT_EQ(g.box, 18);
    EXPECT_EQ(g.rows, 5);
    EXPECT_EQ(g.columns, 8);
    EXPECT_EQ(g.defaultBox, (Rect{2, 2, 146, 27}));
    EXPECT_EQ(g.customBox, (Rect{2, 123, 146, 148}));
    EXPECT_EQ(g.window, (Rect{100, 200, 248, 352}));
    // Cells start one margin below the default box.
    EXPECT_EQ(g.CellRect(0), (Rect{2, 29, 20, 47}));
    // Cell 9 is row 1, column 1: left 2 + 18 = 20, top 29 + 18 = 47.
    EXPECT_EQ(g.CellRect(9), (Rect{20, 47, 38, 65}));
    // Cell 39 is row 4, column 7: left 2 + 7 × 18 = 128, top 29 + 4 × 18 = 101.
    EXPECT_EQ(g.CellRect(39), (Rect{128, 101, 146, 119}));
    EXPECT_LT(g.CellRect(39).bottom, g.customBox.top);
}

TEST(ColourTable, LayoutWithoutBoxesIsTheBareGrid)
{
    const GridLayout g = LayoutGrid(0, 0, 2, std::nullopt, std::nullopt);
    EXPECT_FALSE(g.hasDefault);
    EXPECT_FALSE(g.hasCustom);
    // Bare grid: 8 × 18 plus a margin of 2 on each side is 148 wide, and 5 × 18 + 4 is 94 tall.
    EXPECT_EQ(g.window, (Rect{0, 0, 148, 94}));
    EXPECT_EQ(g.CellRect(0), (Rect{2, 2, 20, 20}));
    EXPECT_EQ(g.CellRect(39), (Rect{128, 74, 146, 92}));
}

TEST(ColourTable, LongCaptionWidensTheWindowAndBothBoxes)
{
    const GridLayout g = LayoutGrid(0, 0, 2, Size{200, 15}, Size{30, 13});
    // A 200-pixel caption plus two margins gives 204, wider than the 148 the grid would need.
    EXPECT_EQ(g.window.Width(), 204);
    EXPECT_EQ(g.defaultBox.right, 202);
    EXPECT_EQ(g.customBox.right, 202);
    EXPECT_EQ(g.defaultBox.Height(), 15 + 8 + 2 + 2);
    // The grid keeps its own width at the left.
    EXPECT_EQ(g.CellRect(7).right, 146);
}

TEST(ColourTable, OnlyCustomBoxPutsCellsAtTheTop)
{
    const GridLayout g = LayoutGrid(0, 0, 2, std::nullopt, Size{80, 13});
    EXPECT_EQ(g.CellRect(0), (Rect{2, 2, 20, 20}));
    // The grid ends at 92, so the custom box starts one margin lower at 94 and is 25 tall.
    EXPECT_EQ(g.customBox, (Rect{2, 94, 146, 119}));
    EXPECT_EQ(g.window.Height(), 94 + 4 + 25);
}

struct HitCase {
    int x, y;
    std::optional<int> item;
};

// Sensitive cell rows lie one margin above the drawn ones: drawn cell 8 spans y 47 to 65, but y =
// 46 already hits it, since its sensitive row starts at 45.
TEST(ColourTable, ItemAtFollowsTheShiftedSensitiveAreas)
{
    const GridLayout g = LayoutGrid(0, 0, 2, Size{60, 13}, Size{80, 13});
    const HitCase cases[] = {
        {11, 38, 0},                // centre of the first cell
        {137, 110, 39},             // centre of the last cell
        {29, 56, 9},
        {11, 15, D},                // inside the default box
        {50, 140, C},               // inside the custom box
        {2, 2, std::nullopt},       // the default box's own corner lies outside its sensitive area
        {3, 123, std::nullopt},     // between the grid and the custom box
        {500, 50, std::nullopt},    // right of the grid
        {11, 46, 8},                // the grid's sensitive rows sit one margin above the drawn ones
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(g.ItemAt(c.x, c.y), c.item);
    }
}

// CellAt counts left and top as inside and right and bottom as outside, which is why the last
// pixel tested is right − 1, bottom − 1; a point in the custom box is not a cell and gives −1.
TEST(ColourTable, CellAtUsesTheDrawnRectangles)
{
    const GridLayout g = LayoutGrid(0, 0, 2, Size{60, 13}, Size{80, 13});
    for (int i = 0; i < kColourCount; ++i) {
        const Rect r = g.CellRect(i);
        EXPECT_EQ(g.CellAt(r.left, r.top), i);
        EXPECT_EQ(g.CellAt(r.right - 1, r.bottom - 1), i);
    }
    EXPECT_EQ(g.CellAt(1, 1), -1);
    EXPECT_EQ(g.CellAt(50, 130), -1);
}

struct PlaceCase {
    const char* what;
    Rect window, screen;
    Rect expected;
};

// Each popup is 148 × 152 and the picker 20 tall. Running off the bottom flips the popup above the
// picker: 500 − 20 = 480 becomes its bottom and 480 − 152 = 328 its top. Running off the right
// shifts it to 800 − 148 = 652. On a screen only 150 tall, the top is clamped to 0.
TEST(ColourTable, KeepOnScreenMovesThePopupInside)
{
    const Rect screen{0, 0, 800, 600};
    const int picker = 20;
    const PlaceCase cases[] = {
        {"fits", {100, 100, 248, 252}, screen, {100, 100, 248, 252}},
        {"right edge", {700, 100, 848, 252}, screen, {652, 100, 800, 252}},
        {"left of screen", {-10, 100, 138, 252}, screen, {0, 100, 148, 252}},
        {"bottom: above the picker", {100, 500, 248, 652}, screen, {100, 328, 248, 480}},
        {"bottom right corner", {760, 580, 908, 732}, screen, {652, 408, 800, 560}},
        {"offset work area", {10, 10, 158, 162}, {50, 0, 850, 600}, {50, 10, 198, 162}},
        {"too low a screen", {0, 100, 148, 252}, {0, 0, 800, 150}, {0, 0, 148, 152}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeepOnScreen(c.window, c.screen, picker), c.expected);
    }
}

struct NavCase {
    int current;
    PopupKey key;
    GridShape shape;
    int expected;
};

constexpr GridShape kBoth{40, 8, true, true};
constexpr GridShape kDefaultOnly{40, 8, true, false};
constexpr GridShape kCustomOnly{40, 8, false, true};
constexpr GridShape kNeither{40, 8, false, false};
// 37 cells are four full rows of 8 plus 5.
constexpr GridShape kShortGrid{37, 8, true, true}; // last row has 5 cells

using K = PopupKey;

// Moving past the grid's edge goes to the default box, then the custom box, then wraps within the
// grid, depending on which boxes exist. In the short grid, Down from 28 lands on 36, while from 30
// the target 38 does not exist, so it goes to the custom box.
const NavCase kNavCases[] = {
    // Down
    {D, K::Down, kBoth, 0}, {C, K::Down, kBoth, D}, {C, K::Down, kCustomOnly, 0},
    {5, K::Down, kBoth, 13}, {35, K::Down, kBoth, C}, {35, K::Down, kDefaultOnly, D},
    {35, K::Down, kNeither, 0}, {N, K::Down, kBoth, C}, {N, K::Down, kNeither, 0},
    {30, K::Down, kShortGrid, C}, {28, K::Down, kShortGrid, 36},
    // Up
    {D, K::Up, kBoth, C}, {D, K::Up, kDefaultOnly, 39}, {C, K::Up, kBoth, 39},
    {13, K::Up, kBoth, 5}, {5, K::Up, kBoth, D}, {5, K::Up, kCustomOnly, C},
    {5, K::Up, kNeither, 39}, {N, K::Up, kBoth, D}, {C, K::Up, kShortGrid, 36},
    // Right
    {D, K::Right, kBoth, 0}, {C, K::Right, kBoth, D}, {C, K::Right, kCustomOnly, 0},
    {0, K::Right, kBoth, 1}, {7, K::Right, kBoth, 8}, {39, K::Right, kBoth, C},
    {39, K::Right, kDefaultOnly, D}, {39, K::Right, kNeither, 0}, {N, K::Right, kBoth, C},
    {36, K::Right, kShortGrid, C},
    // Left
    {D, K::Left, kBoth, C}, {D, K::Left, kDefaultOnly, 39}, {C, K::Left, kBoth, 39},
    {9, K::Left, kBoth, 8}, {8, K::Left, kBoth, 7}, {0, K::Left, kBoth, D},
    {0, K::Left, kCustomOnly, C}, {0, K::Left, kNeither, 39}, {N, K::Left, kBoth, D},
};

class Navigation : public testing::TestWithParam<NavCase> {};

// Navigate and OnKey must agree: an arrow key is a Select of exactly the item Navigate names.
TEST_P(Navigation, ArrowMovesToTheItemTheTableNamesForThatKey)
{
    const NavCase& c = GetParam();
    EXPECT_EQ(Navigate(c.current, c.key, c.shape), c.expected);
    const KeyOutcome outcome = OnKey(c.current, c.key, c.shape);
    EXPECT_EQ(outcome.kind, KeyOutcome::Select);
    EXPECT_EQ(outcome.item, c.expected);
}

INSTANTIATE_TEST_SUITE_P(ColourTable, Navigation, testing::ValuesIn(kNavCases));

// From every item of every shape, including kNoItem, each arrow must land on a real cell or on a
// box that shape has.
TEST(ColourTable, NavigationStaysInsideTheGridFromEveryItem)
{
    const GridShape shapes[] = {kBoth, kDefaultOnly, kCustomOnly, kNeither, kShortGrid};
    for (const GridShape& s : shapes) {
        std::vector<int> items = {N};
        if (s.hasDefault)
            items.push_back(D);
        if (s.hasCustom)
            items.push_back(C);
        for (int i = 0; i < s.count; ++i)
            items.push_back(i);
        for (int item : items) {
            for (K key : {K::Up, K::Down, K::Left, K::Right}) {
                const int to = Navigate(item, key, s);
                const bool valid = (to >= 0 && to < s.count) || (to == D && s.hasDefault) ||
                                   (to == C && s.hasCustom);
                EXPECT_TRUE(valid) << "from " << item << " key " << static_cast<int>(key) << " to " << to;
            }
        }
    }
}

// For every starting item, Enter and Space accept, Escape cancels, and any other key passes on
// with the current item unchanged.
TEST(ColourTable, EnterSpaceAcceptEscapeCancelsOthersPassOn)
{
    for (int current : {N, D, C, 0, 17, 39}) {
        SCOPED_TRACE(current);
        EXPECT_EQ(OnKey(current, K::Enter, kBoth).kind, KeyOutcome::Accept);
        EXPECT_EQ(OnKey(current, K::Space, kBoth).kind, KeyOutcome::Accept);
        EXPECT_EQ(OnKey(current, K::Escape, kBoth).kind, KeyOutcome::Cancel);
        const KeyOutcome other = OnKey(current, K::Other, kBoth);
        EXPECT_EQ(other.kind, KeyOutcome::PassOn);
        EXPECT_EQ(other.item, current);
    }
}

TEST(ColourTable, ItemsPastTheGridMeanTheCustomBox)
{
    EXPECT_EQ(NormaliseItem(39), 39);
    EXPECT_EQ(NormaliseItem(40), C); // one past the table must not index it
    EXPECT_EQ(NormaliseItem(41), C);
    EXPECT_EQ(NormaliseItem(D), D);
    EXPECT_EQ(NormaliseItem(0), 0);
}

// The custom box reports the opening colour but keeps the chosen one; the default box reports and
// chooses CLR_DEFAULT; cell 9 reports and chooses its table colour.
TEST(ColourTable, SelectingReportsAndChoosesPerItemKind)
{
    const unsigned initial = Rgb(1, 2, 3);
    const unsigned chosen = Rgb(0, 0, 255);

    const SelectionEffect custom = OnSelect(C, initial, chosen);
    EXPECT_EQ(custom.reported, initial);
    EXPECT_EQ(custom.chosen, chosen);

    const SelectionEffect def = OnSelect(D, initial, chosen);
    EXPECT_EQ(def.reported, CLR_DEFAULT);
    EXPECT_EQ(def.chosen, CLR_DEFAULT);

    const SelectionEffect cell = OnSelect(9, initial, chosen);
    EXPECT_EQ(cell.reported, Rgb(255, 104, 32));
    EXPECT_EQ(cell.chosen, Rgb(255, 104, 32));
}

struct EndCase {
    const char* what;
    bool accept;
    int current;
    // Inner nullopt means the dialog was cancelled; an outer nullopt means the dialog must not be
    // asked at all.
    std::optional<std::optional<unsigned>> dialogAnswer; // outer: the dialog may be asked
    bool expectAccepted;
    unsigned expectColour;
};

TEST(ColourTable, EndingAcceptsCancelsAndAsksTheDialogOnlyForTheCustomBox)
{
    const unsigned initial = Rgb(10, 20, 30);
    const unsigned chosen = Rgb(255, 0, 0);
    const unsigned fromDialog = Rgb(7, 8, 9);
    const EndCase cases[] = {
        {"cancel after hovering", false, 16, std::nullopt, false, initial},
        {"cancel on the custom box", false, C, std::nullopt, false, initial},
        {"accept a cell", true, 16, std::nullopt, true, chosen},
        {"accept with nothing highlighted", true, N, std::nullopt, true, chosen},
        {"accept the custom box, dialog OK", true, C, std::optional<unsigned>(fromDialog), true, fromDialog},
        {"accept the custom box, dialog cancelled", true, C, std::optional<unsigned>(), false, initial},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned> asked;
        // The dialog is always started from the opening colour, and a cancelled dialog turns an
        // accept into a cancel that keeps that colour.
        const Ending e = EndChoice(c.accept, c.current, initial, chosen, [&](unsigned start) {
            asked.push_back(start);
            // value_or makes an unexpected call answer as cancelled, while asked still records it
            // so the emptiness check fails.
            return c.dialogAnswer.value_or(std::nullopt);
        });
        EXPECT_EQ(e.accepted, c.expectAccepted);
        EXPECT_EQ(e.colour, c.expectColour);
        if (c.dialogAnswer) {
            EXPECT_EQ(asked, std::vector<unsigned>{initial});
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

// In both sets of numbers the height is the arrow side plus twice the second metric: 17 + 2 + 2 =
// 21 and 20 + 3 + 3 = 26. A narrow request grows to the minimum width of 38, while a 120-pixel
// request is kept, its arrow ending two pixels short of the right edge.
TEST(ColourTable, PickerSizeLeavesRoomForTheArrow)
{
    const PickerMetrics windows{2, 2, 17, 17};
    EXPECT_EQ(ArrowSide(windows), 17);
    const Size narrow = PickerSize(10, windows);
    EXPECT_EQ(narrow.width, 38);
    EXPECT_EQ(narrow.height, 21);
    EXPECT_EQ(PickerSize(120, windows).width, 120);
    EXPECT_EQ(ArrowRect({0, 0, 120, 21}, windows), (Rect{101, 2, 118, 19}));

    // Thick edges outgrow thin scroll bars.
    const PickerMetrics thick{4, 3, 10, 12};
    EXPECT_EQ(ArrowSide(thick), 20);
    EXPECT_EQ(PickerSize(0, thick).height, 26);
}

} // namespace
