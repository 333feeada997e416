// The five visual looks of menus, toolbars and frames, switched at run time
// for the whole application: 0 Office 2000, 1 Office XP, 2 Office 2003,
// 3 Windows XP, 4 Visual Studio 2005. Values outside 0..4 fall back to 2.
#pragma once
#include <QColor>

namespace looks {
constexpr int kCount = 5;
constexpr int kDefault = 2;
void Apply(int menuStyle);
int Current();
// The title bar colour of an active page window in that look.
QColor CaptionColour(int menuStyle);
} // namespace looks
