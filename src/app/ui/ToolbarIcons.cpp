#include "app/ui/ToolbarIcons.h"

#include "app/CommandIds.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace toolbaricons {
namespace {

QIcon Themed(const char* themeName, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName), QApplication::style()->standardIcon(fallback));
}

// A 16 x 16 picture with a short text, for commands no theme has a picture of.
QIcon Glyph(const QString& text, const QColor& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(text.size() <= 1 ? 24 : text.size() == 2 ? 17 : 12);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// Two sheets for copy; a sheet on a clipboard for paste.
QIcon Sheets(bool onBoard)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    if (onBoard) {
        p.setBrush(QColor(190, 140, 70));
        p.drawRoundedRect(4, 5, 20, 24, 2, 2);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(9, 2, 10, 6);
        p.setBrush(Qt::white);
        p.drawRect(14, 12, 15, 18);
    } else {
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 16, 20);
        p.drawRect(12, 9, 16, 20);
    }
    return QIcon(pixmap);
}

QIcon Alignment(Qt::Alignment align)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 40, 40), 3));
    const int widths[] = {26, 16, 26, 16, 26};
    for (int i = 0; i < 5; ++i) {
        const int w = widths[i];
        const int x = align == Qt::AlignLeft ? 3 : align == Qt::AlignRight ? 29 - w : (32 - w) / 2;
        p.drawLine(x, 5 + i * 5, x + w, 5 + i * 5);
    }
    return QIcon(pixmap);
}
} // namespace

QIcon ForCommand(int id)
{
    switch (id) {
    case ID_FILE_NEW: return Themed("document-new", QStyle::SP_FileIcon);
    case ID_FILE_OPEN: return Themed("document-open", QStyle::SP_DialogOpenButton);
    case ID_FILE_SAVE: return Themed("document-save", QStyle::SP_DialogSaveButton);
    case ID_EDIT_CUT: return QIcon::fromTheme(QStringLiteral("edit-cut"), Glyph(QStringLiteral("✂"), Qt::black));
    case ID_EDIT_COPY: return QIcon::fromTheme(QStringLiteral("edit-copy"), Sheets(false));
    case ID_EDIT_PASTE: return QIcon::fromTheme(QStringLiteral("edit-paste"), Sheets(true));
    case ID_EDIT_UNDO: return Themed("edit-undo", QStyle::SP_ArrowBack);
    case ID_EDIT_REDO: return Themed("edit-redo", QStyle::SP_ArrowForward);
    case ID_TAG_LINE_BREAK: return Glyph(QStringLiteral("br"), QColor(0, 0, 160));
    case ID_TAG_FONT: return Glyph(QStringLiteral("F"), QColor(160, 0, 0));
    case ID_TAG_LINK: return Glyph(QStringLiteral("a"), QColor(0, 0, 200));
    case ID_TAG_IMAGE: return Glyph(QStringLiteral("img"), QColor(0, 120, 0));
    case ID_TAG_TABLE: return Glyph(QStringLiteral("▦"), QColor(60, 60, 60));
    case ID_USERTAG_1: return Glyph(QStringLiteral("U1"), QColor(128, 0, 128));
    case ID_USERTAG_2: return Glyph(QStringLiteral("U2"), QColor(128, 0, 128));
    case ID_TAG_ALIGN_LEFT: return Alignment(Qt::AlignLeft);
    case ID_TAG_ALIGN_CENTER: return Alignment(Qt::AlignHCenter);
    case ID_TAG_ALIGN_RIGHT: return Alignment(Qt::AlignRight);
    case ID_APP_ABOUT: return Themed("help-about", QStyle::SP_MessageBoxInformation);
    default: return {};
    }
}

QIcon Program()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 12, 12);
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(26);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("</>"));
    return QIcon(pixmap);
}

} // namespace toolbaricons
