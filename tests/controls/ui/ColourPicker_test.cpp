/*
 * Drives a real CColourPicker and its grid popup through clicks, mouse moves and key presses, and
 * checks the signals, notify messages, colours and geometry that result. The fixture puts the
 * picker in a shown host widget and replaces its colour dialog with a lambda. That lambda records
 * the colour it was asked to start from and its owner, then returns the answer the test chose.
 * Popups are deleted through deferred deletion, so a test flushes those deletes before it checks
 * that Popup() is null or reopens the popup.
 */
#include "controls/ControlMessages.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace colourpicker;

namespace {

// The colours one picker signal carried, in order.
using Record = std::shared_ptr<std::vector<unsigned>>;
// The vector is shared between the connection's lambda and the caller, so it stays alive while
// either holds it. The picker is the context object, so the connection ends with the picker. Each
// emission appends its colour.
template <typename Signal>
Record Spy(CColourPicker* picker, Signal signal)
{
    auto record = std::make_shared<std::vector<unsigned>>();
    QObject::connect(picker, signal, picker, [record](unsigned colour) { record->push_back(colour); });
    return record;
}

constexpr unsigned kRed = Rgb(255, 0, 0);       // table entry 16
constexpr unsigned kOrange = Rgb(255, 104, 32); // table entry 9
// A colour the popup has no cell for: opening on it marks the custom box.
constexpr unsigned kOffTable = Rgb(1, 2, 3);

class ColourPickerTest : public testing::Test {
protected:
    // The picker is a child of host, which owns it. picker is only a borrowed pointer that dies
    // with host.
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(300, 200);
        picker = new CColourPicker(host.get());
        picker->move(20, 20);
        // Only the width is set: the picker's own height is kept, which SizeLeavesRoomForTheArrow
        // checks.
        picker->resize(80, picker->height());
        // An empty answer means the dialog was cancelled. The "dialog cancelled" case relies on
        // that, because dialogAnswer starts out empty.
        picker->SetColourDialog([this](unsigned initial, QWidget* owner) {
            dialogAsked.push_back(initial);
            dialogOwner = owner;
            return dialogAnswer;
        });
        // There is no context object, so the lambda's this must outlive the picker. TearDown
        // deletes host, and the picker with it, before the fixture goes.
        QObject::connect(picker, &CColourPicker::notify, [this](int message, unsigned colour) {
            messages.emplace_back(message, colour);
        });
        host->show();
        // Clicks and key presses sent by QTest need a window that is actually exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    void TearDown() override
    {
        host.reset();
        // Deleting host can leave deleteLater requests queued. Flushing them here keeps them from
        // running during the next test.
        FlushDeletes();
    }

    // No event loop runs between test steps. This delivers pending DeferredDelete events at once,
    // so objects passed to deleteLater really are destroyed.
    static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // EXPECT rather than ASSERT because this function returns a value. Callers follow with their
    // own ASSERT on the result.
    CColourGridPopup* Open()
    {
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
        CColourGridPopup* popup = picker->Popup();
        EXPECT_NE(popup, nullptr);
        return popup;
    }

    // Only the message numbers, so whole sequences can be compared regardless of the colours they
    // carried.
    std::vector<int> MessageNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& m : messages)
            numbers.push_back(m.first);
        return numbers;
    }

    static QColor SwatchPixel(CColourPicker* p)
    {
        const QImage image = p->grab().toImage();
        // x = 8, halfway down, lies in the swatch. The tests compare this pixel with the colour
        // the swatch should show.
        return image.pixelColor(8, p->height() / 2);
    }

    std::unique_ptr<QWidget> host;
    CColourPicker* picker = nullptr;
    std::vector<unsigned> dialogAsked;
    QWidget* dialogOwner = nullptr;
    std::optional<unsigned> dialogAnswer;
    std::vector<std::pair<int, unsigned>> messages;
};

// The popup's top left must sit at the button's bottom left in global coordinates. Opening sends
// exactly one dropDown signal carrying the current colour, and one CPK_DROPDOWN message.
TEST_F(ColourPickerTest, ClickOpensThePopupBelowTheButton)
{
    picker->SetBackgroundColour(kRed);
    const Record dropDown = Spy(picker, &CColourPicker::dropDown);
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(picker->IsPopupActive());
    ASSERT_EQ(dropDown->size(), 1u);
    EXPECT_EQ((*dropDown)[0], kRed);
    EXPECT_EQ(MessageNumbers(), std::vector<int>{CPK_DROPDOWN});

    const QPoint bottomLeft = picker->mapToGlobal(QPoint(0, picker->height()));
    EXPECT_EQ(popup->geometry().topLeft(), bottomLeft);

    // Opening on a table colour marks that cell without highlighting anything.
    EXPECT_EQ(popup->ChosenItem(), 16);
    EXPECT_EQ(popup->CurrentItem(), kNoItem);

    // A second click while open does not open a second popup.
    picker->DropDown();
    EXPECT_EQ(picker->Popup(), popup);
    EXPECT_EQ(dropDown->size(), 1u);
    popup->Cancel();
}

TEST_F(ColourPickerTest, ChosenItemReflectsTheOpeningColour)
{
    // White is the last cell, 39, which is also where Up wraps to in the test without boxes.
    const std::pair<unsigned, int> cases[] = {{kOffTable, kCustomItem}, {CLR_DEFAULT, kDefaultItem},
                                              {Rgb(255, 255, 255), 39}};
    for (auto [colour, item] : cases) {
        picker->SetBackgroundColour(colour);
        CColourGridPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ChosenItem(), item);
        EXPECT_EQ(popup->InitialColour(), colour);
        popup->Cancel();
        // The popup is destroyed here, so the next Open gets a fresh one built from the new
        // colour.
        FlushDeletes();
    }
}

TEST_F(ColourPickerTest, KeysMoveAndEnterAccepts)
{
    picker->SetBackgroundColour(kRed);
    const Record selChange = Spy(picker, &CColourPicker::selChange);
    const Record ok = Spy(picker, &CColourPicker::selEndOk);
    QPointer<CColourGridPopup> popup = Open();
    ASSERT_TRUE(popup);

    // From nothing: Down goes to the custom box, then the default box, then the grid.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Down, kCustomItem}, {Qt::Key_Down, kDefaultItem}, {Qt::Key_Down, 0},
        {Qt::Key_Right, 1},          {Qt::Key_Down, 9},
    };
    for (auto [key, item] : steps) {
        QTest::keyClick(popup.data(), key);
        EXPECT_EQ(popup->CurrentItem(), item);
    }
    ASSERT_EQ(selChange->size(), 5u);
    EXPECT_EQ((*selChange)[0], kRed); // the custom box reports the initial colour
    // Highlighting the default box reports CLR_DEFAULT. Index 4 is the fifth move, onto cell 9.
    EXPECT_EQ((*selChange)[1], CLR_DEFAULT);
    EXPECT_EQ((*selChange)[4], kOrange);
    // Track selection is off: the swatch keeps the opening colour meanwhile.
    EXPECT_EQ(picker->BackgroundColour(), kRed);

    QTest::keyClick(popup.data(), Qt::Key_Return);
    ASSERT_EQ(ok->size(), 1u);
    EXPECT_EQ((*ok)[0], kOrange);
    EXPECT_EQ(picker->BackgroundColour(), kOrange);
    EXPECT_EQ(picker->CurrentColour(), kOrange);
    EXPECT_FALSE(picker->IsPopupActive());
    // CPK_CLOSEUP comes before CPK_SELENDOK: the popup closes before the choice is reported.
    EXPECT_EQ(MessageNumbers(), (std::vector<int>{CPK_DROPDOWN, CPK_SELCHANGE, CPK_SELCHANGE, CPK_SELCHANGE,
                                                  CPK_SELCHANGE, CPK_SELCHANGE, CPK_CLOSEUP, CPK_SELENDOK}));
    EXPECT_EQ(messages.back().second, kOrange);
    FlushDeletes();
    // The popup is only gone after the deferred deletes are flushed.
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(picker->Popup(), nullptr);
    // Choosing a grid cell never asks the colour dialog.
    EXPECT_TRUE(dialogAsked.empty());
}

TEST_F(ColourPickerTest, SpaceAcceptsTheDefaultBox)
{
    picker->SetBackgroundColour(kRed);
    const Record ok = Spy(picker, &CColourPicker::selEndOk);
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Up); // nothing highlighted: Up goes to the default box
    EXPECT_EQ(popup->CurrentItem(), kDefaultItem);
    // Space accepts the highlighted item, just as Return does.
    QTest::keyClick(popup, Qt::Key_Space);
    ASSERT_EQ(ok->size(), 1u);
    EXPECT_EQ((*ok)[0], CLR_DEFAULT);
    EXPECT_EQ(picker->BackgroundColour(), CLR_DEFAULT);
    // The default colour is painted as the button face.
    EXPECT_EQ(SwatchPixel(picker), picker->palette().color(QPalette::Button));
}

TEST_F(ColourPickerTest, SwatchShowsTheBackgroundColour)
{
    picker->SetBackgroundColour(kOrange);
    EXPECT_EQ(SwatchPixel(picker), ColourToQColor(kOrange));
    picker->setEnabled(false);
    // While the picker is disabled, the swatch shows the button face instead of the colour.
    EXPECT_EQ(SwatchPixel(picker), picker->palette().color(QPalette::Button));
}

TEST_F(ColourPickerTest, EscapeAfterHoveringReportsTheInitialColour)
{
    picker->SetBackgroundColour(kRed);
    picker->SetTrackSelection(true);
    const Record cancel = Spy(picker, &CColourPicker::selEndCancel);
    const Record ok = Spy(picker, &CColourPicker::selEndOk);
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Cells 3 and 20 come before 9, so the swatch ends on orange only if it follows each
    // highlight.
    for (int cell : {3, 20, 9}) {
        QTest::mouseMove(popup, popup->ItemRect(cell).center());
        EXPECT_EQ(popup->CurrentItem(), cell);
    }
    // Track selection lets the swatch follow the highlight.
    EXPECT_EQ(picker->BackgroundColour(), kOrange);

    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(ok->size(), 0u);
    ASSERT_EQ(cancel->size(), 1u);
    // Escape reports the colour the popup opened with, not the last one hovered, and restores the
    // swatch to it.
    EXPECT_EQ((*cancel)[0], kRed);
    EXPECT_EQ(picker->BackgroundColour(), kRed);
    EXPECT_EQ(messages.back(), std::make_pair(CPK_SELENDCANCEL, kRed));
    EXPECT_EQ(messages[messages.size() - 2].first, CPK_CLOSEUP);
}

TEST_F(ColourPickerTest, MouseReleaseInsideAcceptsOutsideCancels)
{
    picker->SetBackgroundColour(kRed);
    const Record ok = Spy(picker, &CColourPicker::selEndOk);
    const Record cancel = Spy(picker, &CColourPicker::selEndCancel);

    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QPoint onBlue = popup->ItemRect(13).center();
    QTest::mouseMove(popup, onBlue);
    QTest::mouseClick(popup, Qt::LeftButton, {}, onBlue);
    ASSERT_EQ(ok->size(), 1u);
    // Cell 13 is pure blue. After this accept, blue is the picker's colour.
    EXPECT_EQ((*ok)[0], Rgb(0, 0, 255));
    FlushDeletes();

    popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::mouseMove(popup, popup->ItemRect(0).center());
    // A press outside leaves the popup open; the release outside ends it.
    const QPoint outside(popup->width() + 30, popup->height() + 30);
    QTest::mousePress(popup, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(popup->isVisible());
    QTest::mouseRelease(popup, Qt::LeftButton, {}, outside);
    ASSERT_EQ(cancel->size(), 1u);
    // The cancel carries blue, the colour this second popup opened with, not cell 0 under the
    // pointer.
    EXPECT_EQ((*cancel)[0], Rgb(0, 0, 255));
    EXPECT_EQ(picker->BackgroundColour(), Rgb(0, 0, 255));
}

TEST_F(ColourPickerTest, ClosingThePopupFromOutsideCancels)
{
    picker->SetBackgroundColour(kRed);
    const Record cancel = Spy(picker, &CColourPicker::selEndCancel);
    QPointer<CColourGridPopup> popup = Open();
    ASSERT_TRUE(popup);
    QTest::keyClick(popup.data(), Qt::Key_Right);
    // Closing the popup directly, without Cancel or Escape, is still reported as a cancel with the
    // initial colour.
    popup->close();
    ASSERT_EQ(cancel->size(), 1u);
    EXPECT_EQ((*cancel)[0], kRed);
    EXPECT_FALSE(picker->IsPopupActive());
    FlushDeletes();
    EXPECT_TRUE(popup.isNull());
}

struct CustomCase {
    const char* what;
    // An empty answer is a cancelled dialog. expected is both the colour reported last and the
    // picker's colour afterwards.
    std::optional<unsigned> answer;
    bool accepted;
    unsigned expected;
};

TEST_F(ColourPickerTest, CustomBoxAsksTheColourDialog)
{
    const CustomCase cases[] = {
        {"dialog OK", kOffTable, true, kOffTable},
        {"dialog OK with black", Rgb(0, 0, 0), true, Rgb(0, 0, 0)},
        {"dialog cancelled", std::nullopt, false, kOrange},
    };
    for (const CustomCase& c : cases) {
        SCOPED_TRACE(c.what);
        picker->SetBackgroundColour(kOrange);
        dialogAsked.clear();
        dialogAnswer = c.answer;
        const Record ok = Spy(picker, &CColourPicker::selEndOk);
        // New records on each pass. Spies from earlier passes stay connected but write to their
        // own vectors.
        const Record cancel = Spy(picker, &CColourPicker::selEndCancel);
        CColourGridPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        // Hovering a cell first must not change what the dialog starts from.
        QTest::mouseMove(popup, popup->ItemRect(0).center());
        QTest::keyClick(popup, Qt::Key_Left); // first cell -> default box
        QTest::keyClick(popup, Qt::Key_Left); // default box -> custom box
        ASSERT_EQ(popup->CurrentItem(), kCustomItem);
        QTest::keyClick(popup, Qt::Key_Return);

        // The dialog starts from kOrange, the opening colour, even though cell 0 was hovered
        // first. It is asked exactly once.
        EXPECT_EQ(dialogAsked, std::vector<unsigned>{kOrange});
        // The dialog's owner is the top-level host window.
        EXPECT_EQ(dialogOwner, host.get());
        EXPECT_EQ(ok->size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(cancel->size(), c.accepted ? 0u : 1u);
        // Black is a real answer: it must be accepted and not taken for a cancelled dialog.
        EXPECT_EQ(messages.back(), std::make_pair(c.accepted ? CPK_SELENDOK : CPK_SELENDCANCEL, c.expected));
        EXPECT_EQ(picker->BackgroundColour(), c.expected);
        EXPECT_FALSE(picker->IsPopupActive());
        FlushDeletes();
        EXPECT_EQ(picker->Popup(), nullptr);
    }
}

TEST_F(ColourPickerTest, PopupPaintsSwatchesAndMarksTheChosenCell)
{
    picker->SetBackgroundColour(kRed);
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QColor face = popup->palette().color(QPalette::Button);
    const QColor light = popup->palette().color(QPalette::Light);
    // The chosen-cell check below only means something if the two palette roles differ.
    ASSERT_NE(face, light);
    auto besideSwatch = [&](const QImage& image, int cell) {
        const QRect r = popup->ItemRect(cell);
        // Two pixels in from the cell's left edge, beside the swatch, where the cell's frame or
        // fill shows instead of the colour.
        return image.pixelColor(r.left() + 2, r.center().y());
    };

    QImage image = popup->grab().toImage();
    for (int i = 0; i < kColourCount; ++i)
        EXPECT_EQ(image.pixelColor(popup->ItemRect(i).center()), ColourToQColor(ColourTable()[i].colour)) << i;
    EXPECT_EQ(besideSwatch(image, 16), light); // chosen, not current
    EXPECT_EQ(besideSwatch(image, 15), face);

    QTest::mouseMove(popup, popup->ItemRect(16).center());
    ASSERT_EQ(popup->CurrentItem(), 16);
    image = popup->grab().toImage();
    EXPECT_EQ(besideSwatch(image, 16), face); // now current: raised, no longer lit
    popup->Cancel();
}

TEST_F(ColourPickerTest, TooltipsNameTheCells)
{
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < kColourCount; ++i) {
        // The table names are read as pointer and length, not as terminated strings.
        const QString name = QString::fromUtf8(ColourTable()[i].name.data(), ColourTable()[i].name.size());
        EXPECT_EQ(popup->ToolTipAt(popup->ItemRect(i).center()), name) << i;
    }
    // The default and custom boxes have no tooltip.
    EXPECT_TRUE(popup->ToolTipAt(popup->ItemRect(kDefaultItem).center()).isEmpty());
    EXPECT_TRUE(popup->ToolTipAt(popup->ItemRect(kCustomItem).center()).isEmpty());

    // Through the real tooltip event as well.
    const QPoint pos = popup->ItemRect(35).center();
    QHelpEvent help(QEvent::ToolTip, pos, popup->mapToGlobal(pos));
    QApplication::sendEvent(popup, &help);
    // The expected text matches the table's name for cell 35 exactly, trailing space included.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Pale green "));
    popup->Cancel();
    // Hidden so the tooltip does not stay up into later tests.
    QToolTip::hideText();
}

TEST_F(ColourPickerTest, PopupShowsBothBoxesWithTheirTextsOrLeavesThemOut)
{
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Layout().hasDefault);
    EXPECT_TRUE(popup->Layout().hasCustom);
    const int fullHeight = popup->height();
    popup->Cancel();
    FlushDeletes();

    // Empty texts remove both boxes from the popup.
    picker->SetDefaultText(QString());
    picker->SetCustomText(QString());
    popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->Layout().hasDefault);
    EXPECT_FALSE(popup->Layout().hasCustom);
    EXPECT_LT(popup->height(), fullHeight);
    // Without the boxes, the height is just the margins and five rows of cells.
    EXPECT_EQ(popup->height(), 2 * popup->Layout().margin + 5 * popup->Layout().box);
    // Without boxes, Up from the first row wraps to the last cell.
    QTest::keyClick(popup, Qt::Key_Up);
    EXPECT_EQ(popup->CurrentItem(), 39);
    popup->Cancel();
}

TEST_F(ColourPickerTest, PopupStaysOnScreenAtTheBottomRight)
{
    const QRect available = host->screen()->availableGeometry();
    // With a size of 300 x 200, x = right() - 299 makes host end exactly at the right edge of the
    // available area, and likewise at the bottom.
    host->setGeometry(available.right() - 299, available.bottom() - 199, 300, 200);
    picker->move(300 - picker->width(), 200 - picker->height());
    QApplication::processEvents();
    const QRect button(picker->mapToGlobal(QPoint(0, 0)), picker->size());
    ASSERT_TRUE(available.contains(button)) << "the test needs the button on the screen";

    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QRect placed = popup->geometry();
    EXPECT_TRUE(available.contains(placed));
    // Moved left only as far as needed for the whole popup to fit.
    EXPECT_EQ(placed.right(), available.right()); // shifted left just enough
    EXPECT_LE(placed.bottom(), button.top());     // opened above the button
    // Placed directly above the button, with no gap and no overlap.
    EXPECT_EQ(placed.bottom() + 1, button.top());
    popup->Cancel();
}

TEST_F(ColourPickerTest, SelectionModeOneSetsTheCaptionColour)
{
    picker->SetSelectionMode(CColourPicker::SelectText);
    picker->SetCaptionColour(kRed);
    const unsigned background = picker->BackgroundColour();
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->InitialColour(), kRed);
    // The first three Right presses match the steps of Down in KeysMoveAndEnterAccepts: custom
    // box, default box, first cell. Cell 0 is black.
    QTest::keyClick(popup, Qt::Key_Right); // nothing -> custom box
    QTest::keyClick(popup, Qt::Key_Right); // -> default box
    QTest::keyClick(popup, Qt::Key_Right); // -> first cell
    QTest::keyClick(popup, Qt::Key_Enter);
    EXPECT_EQ(picker->CaptionColour(), Rgb(0, 0, 0));
    EXPECT_EQ(picker->CurrentColour(), Rgb(0, 0, 0));
    // In this mode the choice sets the caption colour, and the background is left as it was.
    EXPECT_EQ(picker->BackgroundColour(), background);
}

TEST_F(ColourPickerTest, OtherKeysDoNotEndTheChoice)
{
    CColourGridPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_A);
    QTest::keyClick(popup, Qt::Key_Tab);
    EXPECT_TRUE(popup->isVisible());
    // Neither key changes the highlight, closes the popup or sends any message after CPK_DROPDOWN.
    EXPECT_EQ(MessageNumbers(), std::vector<int>{CPK_DROPDOWN});
    popup->Cancel();
}

TEST_F(ColourPickerTest, SizeLeavesRoomForTheArrow)
{
    const PickerMetrics m = CColourPicker::Metrics();
    const int d = ArrowSide(m);
    // The picker's height is the arrow's side plus the vertical edge on both sides. The arrow sits
    // inside the right and top edges.
    EXPECT_EQ(picker->height(), d + 2 * m.edgeY);
    EXPECT_EQ(picker->ArrowRect(), QRect(picker->width() - d - m.edgeX, m.edgeY, d, picker->height() - 2 * m.edgeY));

    CColourPicker narrow(host.get());
    narrow.move(5, 150);
    narrow.resize(4, 60);
    // FitSize keeps the position and replaces the 4 x 60 size with one computed from the metrics
    // alone.
    narrow.FitSize();
    EXPECT_EQ(narrow.pos(), QPoint(5, 150));
    EXPECT_EQ(narrow.width(), 2 * (m.edgeX + d));
    EXPECT_EQ(narrow.height(), d + 2 * m.edgeY);
}

TEST(ColourConversion, ColourRefAndQColorRoundTrip)
{
    for (const NamedColour& entry : ColourTable()) {
        const QColor c = ColourToQColor(entry.colour);
        EXPECT_EQ(c.red(), static_cast<int>(RedOf(entry.colour)));
        EXPECT_EQ(c.blue(), static_cast<int>(BlueOf(entry.colour)));
        EXPECT_EQ(QColorToColour(c), entry.colour);
    }
    // CLR_DEFAULT has no colour of its own: it becomes an invalid QColor, and an invalid QColor
    // becomes CLR_DEFAULT.
    EXPECT_FALSE(ColourToQColor(CLR_DEFAULT).isValid());
    EXPECT_EQ(QColorToColour(QColor()), CLR_DEFAULT);
    // Red is the low byte and blue the high one: (0x12, 0x34, 0x56) packs to 0x563412.
    EXPECT_EQ(QColorToColour(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

} // namespace
