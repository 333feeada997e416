#include "app/ui/Looks.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace looks {
namespace {
int g_current = -1;

struct Look {
    const char* style;
    QColor window, base, button, highlight, text;
};

// Each look keeps the colours of the desktop it is named after: grey
// Office 2000, the light Office XP bars, the blue Office 2003 gradient
// colours, the beige Windows XP Luna face and the Visual Studio 2005 bars.
const Look kLooks[kCount] = {
    {"Windows", QColor(212, 208, 200), Qt::white, QColor(212, 208, 200), QColor(10, 36, 106), Qt::black},
    {"Fusion", QColor(249, 248, 247), Qt::white, QColor(235, 233, 237), QColor(182, 189, 210), Qt::black},
    {"Fusion", QColor(196, 218, 250), Qt::white, QColor(221, 236, 254), QColor(255, 238, 194), Qt::black},
    {"Fusion", QColor(236, 233, 216), Qt::white, QColor(236, 233, 216), QColor(49, 106, 197), Qt::black},
    {"Fusion", QColor(238, 237, 229), Qt::white, QColor(229, 229, 215), QColor(193, 210, 238), Qt::black},
};
} // namespace

void Apply(int menuStyle)
{
    if (menuStyle < 0 || menuStyle >= kCount) menuStyle = kDefault;
    const Look& look = kLooks[menuStyle];
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(look.style))) QApplication::setStyle(style);
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Window, look.window);
    p.setColor(QPalette::Button, look.button);
    p.setColor(QPalette::Base, look.base);
    p.setColor(QPalette::Highlight, look.highlight);
    p.setColor(QPalette::HighlightedText, look.highlight.lightness() > 160 ? Qt::black : Qt::white);
    p.setColor(QPalette::WindowText, look.text);
    p.setColor(QPalette::ButtonText, look.text);
    QApplication::setPalette(p);
    g_current = menuStyle;
    // Redraw every window at once, as the look changes for all of them.
    for (QWidget* w : QApplication::topLevelWidgets()) w->update();
}

int Current() { return g_current; }

} // namespace looks
