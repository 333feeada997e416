#include "app/ui/ToolbarIcons.h"

#include "base/CommandIds.h"

#include <QApplication>
#include <QPainterPath>
#include <QPolygon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

namespace toolbaricons {
namespace {

// A 16 x 16 picture drawn at twice the size, for sharp high-DPI screens.
// Into an image, which any thread may draw.
QImage Drawn(const std::function<void(QPainter&)>& draw)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return image;
}

QIcon IconOf(const QImage& image)
{
    return QIcon(QPixmap::fromImage(image));
}

// The theme's picture where the desktop has one, else our own. The own
// picture is drawn rather than taken from the widget style: the style's
// pictures are image files read through Qt's image plugins, which cost the
// start-up more than all our drawing.
// Without a desktop icon theme Qt names "hicolor", which by convention holds
// program icons only; looking through it (and loading the icon plugins to
// do so) would cost every start several milliseconds for nothing.
QIcon Themed(const char* themeName)
{
    const QString theme = QIcon::themeName();
    if (!themeName || theme.isEmpty() || theme == QLatin1String("hicolor")) return {};
    const QString name = QString::fromLatin1(themeName);
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

// A short text, for commands no theme has a picture of. Heavy strokes from
// the regular face, outlined, rather than a bold font: the start-up would
// load a bold face for these few letters alone.
QImage Glyph(const QString& text, const QColor& colour)
{
    return Drawn([&](QPainter& p) {
        QFont font = QApplication::font();
        font.setPixelSize(text.size() <= 1 ? 24 : text.size() == 2 ? 17 : 12);
        QPainterPath path;
        path.addText(0, 0, font, text);
        path.translate(QRectF(0, 0, 32, 32).center() - path.boundingRect().center());
        p.setPen(QPen(colour, text.size() <= 1 ? 1.6 : 1.1));
        p.setBrush(colour);
        p.drawPath(path);
    });
}

const QColor kOutline(60, 60, 60);

// A sheet with a folded corner.
QImage NewSheet()
{
    return Drawn([](QPainter& p) {
        p.setPen(QPen(kOutline, 2));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(20, 2), QPoint(27, 9), QPoint(27, 30), QPoint(6, 30)}));
        p.drawPolyline(QPolygon({QPoint(20, 2), QPoint(20, 9), QPoint(27, 9)}));
    });
}

// An open folder.
QImage OpenFolder()
{
    return Drawn([](QPainter& p) {
        p.setPen(QPen(QColor(120, 90, 20), 2));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygon({QPoint(2, 7), QPoint(11, 7), QPoint(14, 10), QPoint(27, 10), QPoint(27, 27), QPoint(2, 27)}));
        p.setBrush(QColor(250, 220, 130));
        p.drawPolygon(QPolygon({QPoint(2, 27), QPoint(7, 15), QPoint(31, 15), QPoint(27, 27)}));
    });
}

// A floppy disk.
QImage Disk()
{
    return Drawn([](QPainter& p) {
        p.setPen(QPen(QColor(20, 40, 90), 2));
        p.setBrush(QColor(60, 100, 180));
        p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(25, 3), QPoint(29, 7), QPoint(29, 29), QPoint(3, 29)}));
        p.setBrush(Qt::white);
        p.drawRect(8, 3, 14, 9);
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(8, 18, 16, 11);
    });
}

// A bent arrow pointing back (undo) or forward (redo).
QImage BentArrow(bool forward)
{
    return Drawn([forward](QPainter& p) {
        if (forward) p.setTransform(QTransform(-1, 0, 0, 1, 32, 0));
        p.setPen(QPen(QColor(30, 90, 170), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath path(QPointF(7, 13));
        path.cubicTo(QPointF(20, 6), QPointF(31, 14), QPointF(24, 27));
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 170));
        p.drawPolygon(QPolygon({QPoint(2, 14), QPoint(13, 5), QPoint(13, 21)}));
    });
}

QImage Undo() { return BentArrow(false); }
QImage Redo() { return BentArrow(true); }

// A blue disc with a white "i".
QImage Information()
{
    return Drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 170));
        p.drawEllipse(2, 2, 28, 28);
        p.setBrush(Qt::white);
        p.drawEllipse(13, 6, 6, 6);
        p.drawRoundedRect(13, 14, 6, 13, 2, 2);
    });
}

// Scissors.
QImage Scissors()
{
    return Drawn([](QPainter& p) {
        p.setPen(QPen(kOutline, 2.5));
        p.drawLine(8, 3, 21, 22);
        p.drawLine(24, 3, 11, 22);
        p.setBrush(Qt::white);
        p.drawEllipse(3, 21, 9, 9);
        p.drawEllipse(20, 21, 9, 9);
    });
}

// Two sheets for copy; a sheet on a clipboard for paste.
QImage Sheets(bool onBoard)
{
    return Drawn([onBoard](QPainter& p) {
        p.setPen(QPen(kOutline, 2));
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
    });
}

QImage Copy() { return Sheets(false); }
QImage Paste() { return Sheets(true); }

// A table of three by three cells.
QImage Table()
{
    return Drawn([](QPainter& p) {
        p.setPen(QPen(kOutline, 2));
        p.setBrush(Qt::white);
        p.drawRect(3, 5, 26, 22);
        p.drawLine(3, 12, 29, 12);
        p.drawLine(3, 19, 29, 19);
        p.drawLine(12, 5, 12, 27);
        p.drawLine(20, 5, 20, 27);
    });
}

QImage Alignment(Qt::Alignment align)
{
    return Drawn([align](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(40, 40, 40), 3));
        const int widths[] = {26, 16, 26, 16, 26};
        for (int i = 0; i < 5; ++i) {
            const int w = widths[i];
            const int x = align == Qt::AlignLeft ? 3 : align == Qt::AlignRight ? 29 - w : (32 - w) / 2;
            p.drawLine(x, 5 + i * 5, x + w, 5 + i * 5);
        }
    });
}

// Each command's picture: the theme's name for it, if a theme may have
// one, and our own drawing.
struct Picture {
    int id;
    const char* themeName;
    QImage (*draw)();
};

const Picture kPictures[] = {
    {ID_FILE_NEW, "document-new", NewSheet},
    {ID_FILE_OPEN, "document-open", OpenFolder},
    {ID_FILE_SAVE, "document-save", Disk},
    {ID_EDIT_CUT, "edit-cut", Scissors},
    {ID_EDIT_COPY, "edit-copy", Copy},
    {ID_EDIT_PASTE, "edit-paste", Paste},
    {ID_EDIT_UNDO, "edit-undo", Undo},
    {ID_EDIT_REDO, "edit-redo", Redo},
    {ID_TAG_LINE_BREAK, nullptr, [] { return Glyph(QStringLiteral("br"), QColor(0, 0, 160)); }},
    {ID_TAG_FONT, nullptr, [] { return Glyph(QStringLiteral("F"), QColor(160, 0, 0)); }},
    {ID_TAG_LINK, nullptr, [] { return Glyph(QStringLiteral("a"), QColor(0, 0, 200)); }},
    {ID_TAG_IMAGE, nullptr, [] { return Glyph(QStringLiteral("img"), QColor(0, 120, 0)); }},
    {ID_TAG_TABLE, nullptr, Table},
    {ID_USERTAG_1, nullptr, [] { return Glyph(QStringLiteral("U1"), QColor(128, 0, 128)); }},
    {ID_USERTAG_2, nullptr, [] { return Glyph(QStringLiteral("U2"), QColor(128, 0, 128)); }},
    {ID_TAG_ALIGN_LEFT, nullptr, [] { return Alignment(Qt::AlignLeft); }},
    {ID_TAG_ALIGN_CENTER, nullptr, [] { return Alignment(Qt::AlignHCenter); }},
    {ID_TAG_ALIGN_RIGHT, nullptr, [] { return Alignment(Qt::AlignRight); }},
    {ID_APP_ABOUT, "help-about", Information},
};

// Our own drawings, all drawn once on whichever thread asks first; a thread
// that asks while another draws waits for that drawing.
const std::map<int, QImage>& OwnPictures()
{
    static const std::map<int, QImage> pictures = [] {
        std::map<int, QImage> drawn;
        for (const Picture& picture : kPictures) drawn.emplace(picture.id, picture.draw());
        return drawn;
    }();
    return pictures;
}

} // namespace

void DrawOwnPictures()
{
    OwnPictures();
}

QIcon ForCommand(int id)
{
    const auto picture = std::find_if(std::begin(kPictures), std::end(kPictures), [id](const Picture& p) { return p.id == id; });
    if (picture == std::end(kPictures)) return {};
    const QIcon themed = Themed(picture->themeName);
    return themed.isNull() ? IconOf(OwnPictures().at(id)) : themed;
}

QIcon Program()
{
    // "</>" in white strokes on a blue tile: drawn as lines, so that the
    // window's icon needs no font of its own at start-up.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 12, 12);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygon({QPoint(20, 21), QPoint(10, 32), QPoint(20, 43)}));
    p.drawLine(36, 18, 28, 46);
    p.drawPolyline(QPolygon({QPoint(44, 21), QPoint(54, 32), QPoint(44, 43)}));
    return QIcon(pixmap);
}

QIcon ToolbarExtension(Qt::Orientation orientation)
{
    return IconOf(Drawn([orientation](QPainter& p) {
        if (orientation == Qt::Vertical) {
            p.translate(32, 0);
            p.rotate(90);
        }
        p.setPen(QPen(kOutline, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygon({QPoint(9, 9), QPoint(15, 16), QPoint(9, 23)}));
        p.drawPolyline(QPolygon({QPoint(17, 9), QPoint(23, 16), QPoint(17, 23)}));
    }));
}

QIcon TitleBarButton(QStyle::StandardPixmap which)
{
    switch (which) {
    case QStyle::SP_TitleBarMinButton:
        return IconOf(Drawn([](QPainter& p) { p.fillRect(8, 22, 16, 3, kOutline); }));
    case QStyle::SP_TitleBarMaxButton:
        return IconOf(Drawn([](QPainter& p) {
            p.setPen(QPen(kOutline, 2));
            p.drawRect(7, 7, 18, 18);
            p.fillRect(7, 7, 18, 4, kOutline);
        }));
    case QStyle::SP_TitleBarNormalButton:
        return IconOf(Drawn([](QPainter& p) {
            p.setPen(QPen(kOutline, 2));
            p.drawPolyline(QPolygon({QPoint(11, 9), QPoint(11, 5), QPoint(27, 5), QPoint(27, 19), QPoint(22, 19)}));
            p.drawRect(5, 11, 16, 15);
            p.fillRect(5, 11, 16, 3, kOutline);
        }));
    case QStyle::SP_TitleBarCloseButton:
        return IconOf(Drawn([](QPainter& p) {
            p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(9, 9, 23, 23);
            p.drawLine(23, 9, 9, 23);
        }));
    default:
        return QIcon();
    }
}

} // namespace toolbaricons
