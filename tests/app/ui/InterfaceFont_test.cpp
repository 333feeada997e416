// The interface's Japanese text and the editor's face.
#include "app/ui/InterfaceFont.h"
#include "base/TextCodec.h"
#include "editor/ui/EditorControl.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The family the interface's font draws `text` with (its first glyph run).
QString DrawnFamily(const QString& text)
{
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.front().rawFont().familyName();
}

const QString kJapanese = QStringLiteral("検証");
const QString kLatin = QStringLiteral("File");

// Each case starts from the desktop's own interface font.
class InterfaceFont : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setFont(desktop_); }
    const QFont desktop_ = QApplication::font();
};

} // namespace

// The stored default names no installed face, so the editor shows its
// fallback; the interface then draws Japanese from that one face and Latin
// text from the desktop's font as before. A face the user chose (one that is
// installed) changes nothing in the interface.
TEST_F(InterfaceFont, TheEditorsFallbackFaceAlsoDrawsTheInterfacesJapanese)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QLatin1String(EditorControl::kFallbackFace)))
        << "the setup installs the Noto CJK fonts";
    const QString latin = DrawnFamily(kLatin);
    const QString desktopJapanese = DrawnFamily(kJapanese);
    ASSERT_NE(desktopJapanese, QLatin1String(EditorControl::kFallbackFace)) << "nothing left to show";

    interfacefont::ShareEditorFace(textcodec::Utf8ToCp932("ＭＳ ゴシック"));
    EXPECT_EQ(DrawnFamily(kJapanese), QLatin1String(EditorControl::kFallbackFace));
    EXPECT_EQ(DrawnFamily(kLatin), latin);

    QApplication::setFont(desktop_);
    interfacefont::ShareEditorFace("Noto Serif CJK JP");
    EXPECT_EQ(DrawnFamily(kJapanese), desktopJapanese);
}
