// A colour value as the settings, the colour tables and the FTP log hold it
// (0x00BBGGRR, the Windows COLORREF layout) turned into a QColor. A value
// with a high byte is no colour (CLR_DEFAULT, the picker's "標準色"): it
// gives an invalid QColor. Any thread.
#pragma once
#include <QColor>

inline QColor ColourToQColor(unsigned colour)
{
    if (colour >> 24) return QColor();
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}
