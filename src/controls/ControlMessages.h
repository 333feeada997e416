// Notification numbers of the custom controls, as the dialogs that host them
// know them. The colour picker's five share the value range WM_USER + 1001 to
// 1005 of the Windows program, so code ported from it keeps its numbers; in Qt
// they travel as the picker's notify(message, colour) signal.
#pragma once

constexpr int CPK_SELCHANGE = 2025;    // the highlighted colour changed
constexpr int CPK_DROPDOWN = 2026;     // the popup opened
constexpr int CPK_CLOSEUP = 2027;      // the popup closed
constexpr int CPK_SELENDOK = 2028;     // a colour was accepted
constexpr int CPK_SELENDCANCEL = 2029; // the choice was cancelled
