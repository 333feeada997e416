// The browser editing engine's published command ids (IDM_*) that the
// page-editing tab runs: the edit commands of the page and the authoring
// commands. Plain constants; any thread.
#pragma once

constexpr int IDM_COPY = 15;
constexpr int IDM_CUT = 16;
constexpr int IDM_DELETE = 17;
constexpr int IDM_FONTNAME = 18;
constexpr int IDM_FONTSIZE = 19;
constexpr int IDM_PASTE = 26;
constexpr int IDM_REDO = 29;
constexpr int IDM_SELECTALL = 31;
constexpr int IDM_UNDO = 43;
constexpr int IDM_BOLD = 52;
constexpr int IDM_FORECOLOR = 55;
constexpr int IDM_ITALIC = 56;
constexpr int IDM_JUSTIFYCENTER = 57;
constexpr int IDM_JUSTIFYLEFT = 59;
constexpr int IDM_JUSTIFYRIGHT = 60;
constexpr int IDM_UNDERLINE = 63;
constexpr int IDM_FIND = 67;
constexpr int IDM_FONT = 90;
constexpr int IDM_STRIKETHROUGH = 91;
constexpr int IDM_HYPERLINK = 2124;
constexpr int IDM_HORIZONTALLINE = 2150;
constexpr int IDM_LINEBREAKNORMAL = 2151;
constexpr int IDM_ORDERLIST = 2184;
constexpr int IDM_UNORDERLIST = 2185;
constexpr int IDM_SUBSCRIPT = 2247;
constexpr int IDM_SUPERSCRIPT = 2248;
