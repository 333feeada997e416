#include "app/ui/Looks.h"

#include "app/ui/ToolbarIcons.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace looks {
namespace {
int g_current = -1;

struct Look {
    const char* style;
    QColor window, base, button, highlight, text;
    QColor caption; // an active page window's title bar, under white buttons and text
};

// Each look keeps the colours of the desktop it is named after: grey
// Office 2000, the light Office XP bars, the blue Office 2003 gradient
// colours, the beige Windows XP Luna face and the Visual Studio 2005 bars.
const Look kLooks[kCount] = {
    {"Windows", QColor(212, 208, 200), Qt::white, QColor(212, 208, 200), QColor(10, 36, 106), Qt::black, QColor(10, 36, 106)},
    {"Fusion", QColor(249, 248, 247), Qt::white, QColor(235, 233, 237), QColor(182, 189, 210), Qt::black, QColor(10, 36, 106)},
    {"Fusion", QColor(196, 218, 250), Qt::white, QColor(221, 236, 254), QColor(255, 238, 194), Qt::black, QColor(59, 97, 156)},
    {"Fusion", QColor(236, 233, 216), Qt::white, QColor(236, 233, 216), QColor(49, 106, 197), Qt::black, QColor(0, 84, 227)},
    {"Fusion", QColor(238, 237, 229), Qt::white, QColor(229, 229, 215), QColor(193, 210, 238), Qt::black, QColor(59, 97, 156)},
};

// Fusion paints an active page window's title bar in the highlight colour
// with white buttons and text; the light highlights of some looks left the
// minimise, maximise and close buttons all but invisible. Title bars and the
// window buttons of a maximised page take the look's caption colour instead.
class CaptionStyle : public QProxyStyle {
public:
    CaptionStyle(QStyle* base, QColor caption) : QProxyStyle(base), caption_(caption) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_TitleBar) {
            if (const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option)) {
                QStyleOptionTitleBar copy(*bar);
                copy.palette.setColor(QPalette::Highlight, caption_);
                copy.palette.setColor(QPalette::HighlightedText, Qt::white);
                QProxyStyle::drawComplexControl(control, &copy, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    // Every toolbar and page window asks for these pictures as it is made,
    // before the first paint; the style's own are image files.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (icon) {
        case SP_ToolBarHorizontalExtensionButton:
            return toolbaricons::ToolbarExtension(Qt::Horizontal);
        case SP_ToolBarVerticalExtensionButton:
            return toolbaricons::ToolbarExtension(Qt::Vertical);
        case SP_TitleBarMenuButton:
            return toolbaricons::Program();
        case SP_TitleBarMinButton:
        case SP_TitleBarMaxButton:
        case SP_TitleBarNormalButton:
        case SP_TitleBarCloseButton:
            return toolbaricons::TitleBarButton(icon);
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }

private:
    QColor caption_;
};
} // namespace

void Apply(int menuStyle)
{
    if (menuStyle < 0 || menuStyle >= kCount) menuStyle = kDefault;
    const Look& look = kLooks[menuStyle];
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(look.style)))
        QApplication::setStyle(new CaptionStyle(style, look.caption));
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

QColor CaptionColour(int menuStyle)
{
    if (menuStyle < 0 || menuStyle >= kCount) menuStyle = kDefault;
    return kLooks[menuStyle].caption;
}

} // namespace looks
