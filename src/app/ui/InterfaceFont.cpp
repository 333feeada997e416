#include "app/ui/InterfaceFont.h"

#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace interfacefont {
namespace {
// The proportional cut of the editor's fallback, the one the desktop's
// font configuration gives Japanese text when the collection is installed.
constexpr const char* kSansCut = "Noto Sans CJK JP";
} // namespace

void ShareEditorFace(const std::string& storedFace)
{
    const QString family = EditorControl::FamilyFor(EdCtl_FaceName(storedFace));
    // A face the user chose keeps out of the menus: a Mincho editor must not
    // make the interface Mincho.
    if (family != QLatin1String(EditorControl::kFallbackFace)
        || !QFontDatabase::families().contains(QLatin1String(kSansCut), Qt::CaseInsensitive))
        return;
    QFont font = QApplication::font();
    // The resolved family first: a generic name such as "Sans Serif" would
    // leave the editor's face first for Latin text too.
    font.setFamilies({QFontInfo(font).family(), family});
    QApplication::setFont(font);
}

} // namespace interfacefont
