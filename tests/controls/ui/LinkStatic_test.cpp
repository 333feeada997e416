// The hyperlink as a user meets it in the About box: its colours and
// underline while hovered and after opening, what a click hands to the
// desktop's opener, and the report when the desktop cannot open it.
#include "app/ui/AboutDialog.h"
#include "controls/ui/LinkStatic.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Look compares pixels by exact equality, so anti-aliased edge pixels in near shades of these
// colours are not counted.
const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kPurple(160, 32, 240);

// How the link is drawn: whether any pixel has exactly `colour`, and whether
// some row is (nearly) all of it, i.e. an underline.
struct Drawn {
    bool hasColour = false;
    bool underlined = false;
};
// For each row, counts pixels exactly equal to colour. Any match sets hasColour, and a row with at
// least width * 8 / 10 matches (integer division) sets underlined. For example, a 201-pixel-wide
// link needs 160 matching pixels in one row, which glyphs alone do not fill.
Drawn Look(QWidget* w, const QColor& colour)
{
    const QImage image = w->grab().toImage();
    Drawn d;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) ++run;
        d.hasColour = d.hasColour || run > 0;
        d.underlined = d.underlined || run >= image.width() * 8 / 10;
    }
    return d;
}

class AboutLink : public testing::Test {
protected:
    // Shows the dialog and waits until it is exposed, so later grabs reflect real painting. Then
    // it swaps the link's opener for a lambda that records each URL and returns openerAnswer, so
    // no desktop opener runs.
    void SetUp() override
    {
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        link = about.MailLink();
        link->SetOpener([this](const QUrl& url) {
            opened.push_back(url);
            return openerAnswer;
        });
    }
    void Hover(bool in)
    {
        if (in) {
            // The global position is mapped from the link itself, so the three positions in the
            // event agree.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(link, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
        }
    }

    ScriptedPrompt prompt;
    // The prompt is declared before the dialog, so it is constructed first and destroyed after the
    // dialog that holds its address. Reports from the link are read back through
    // prompt.Messages().
    AboutDialog about{"13.0", nullptr, &prompt};
    CLinkStatic* link = nullptr;
    std::vector<QUrl> opened;
    // The opener lambda reads this through the captured this at call time, so a test body can
    // change it after SetUp and before the click.
    bool openerAnswer = true;
};

TEST_F(AboutLink, BlueThenRedAndUnderlinedWhileHoveredThenPurpleAfterOpening)
{
    EXPECT_EQ(link->text(), QStringLiteral("author@tagloom2.example.org"));
    EXPECT_EQ(link->Address(), QStringLiteral("mailto:author@tagloom2.example.org"));
    EXPECT_EQ(link->toolTip(), link->Address());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    Drawn d = Look(link, kBlue);
    EXPECT_TRUE(d.hasColour);
    EXPECT_FALSE(d.underlined);
    // The size before hovering is kept to check that the hovered look changes colour and underline
    // without resizing the label.
    const QSize size = link->size();

    Hover(true);
    EXPECT_TRUE(link->Over());
    d = Look(link, kRed);
    EXPECT_TRUE(d.hasColour);
    EXPECT_TRUE(d.underlined);
    EXPECT_FALSE(Look(link, kBlue).hasColour);
    EXPECT_EQ(link->size(), size); // hovering does not move anything

    Hover(false);
    EXPECT_FALSE(Look(link, kBlue).underlined);
    EXPECT_TRUE(Look(link, kBlue).hasColour);

    // A single click at the link's centre must reach the opener exactly once and mark the link
    // visited only because the opener returned true.
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("mailto:author@tagloom2.example.org")));
    EXPECT_TRUE(link->Visited());
    d = Look(link, kPurple);
    EXPECT_TRUE(d.hasColour);
    EXPECT_FALSE(d.underlined);
    EXPECT_TRUE(prompt.Messages().empty());

    // Hover still wins over visited; leaving shows purple again.
    Hover(true);
    EXPECT_TRUE(Look(link, kRed).underlined);
    Hover(false);
    EXPECT_TRUE(Look(link, kPurple).hasColour);
}

TEST_F(AboutLink, AFailedOpenReportsOneFixedReasonAndStaysUnvisited)
{
    // Set before the click; the opener returns false, which makes the link report a failure
    // instead of turning visited.
    openerAnswer = false;
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(link->Visited());
    ASSERT_EQ(prompt.Messages().size(), 1u);
    // rfind with position 0 returns 0 only when the message starts with the fixed prefix; any text
    // after the prefix is not checked.
    EXPECT_EQ(prompt.Messages()[0].rfind("Unable to open hyperlink:\n\n", 0), 0u);
    EXPECT_TRUE(Look(link, kBlue).hasColour);
}

TEST(LinkStatic, UnderlineModesAndTextsStandingInForEachOther)
{
    ScriptedPrompt prompt;
    std::vector<QUrl> opened;
    // With an empty text, the address is shown as the text.
    CLinkStatic empty(QString(), QStringLiteral("https://example.org/a b"));
    EXPECT_EQ(empty.text(), QStringLiteral("https://example.org/a b"));
    QWidget host;
    // With an empty address, the text becomes the address, as the next check shows.
    auto* plain = new CLinkStatic(QStringLiteral("https://example.org/"), QString(), &host);
    (new QHBoxLayout(&host))->addWidget(plain);
    EXPECT_EQ(plain->Address(), QStringLiteral("https://example.org/"));

    // Mode 1 underlines the link even when it is not hovered; mode 0, set below, leaves the
    // hovered red link without an underline.
    plain->SetUnderlineMode(1);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(Look(plain, kBlue).underlined);
    plain->SetUnderlineMode(0);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(plain, &enter);
    EXPECT_TRUE(Look(plain, kRed).hasColour);
    EXPECT_FALSE(Look(plain, kRed).underlined);

    // A text that is no valid address is not handed to the opener at all.
    CLinkStatic broken(QStringLiteral("x"), QStringLiteral("http://[::1"));
    broken.SetPrompt(&prompt);
    broken.SetOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // OpenAddress returns false, never calls the opener, and leaves exactly one message in the
    // prompt.
    EXPECT_FALSE(broken.OpenAddress());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(prompt.Messages().size(), 1u);
}

} // namespace
