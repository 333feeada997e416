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

// Posted (as a QEvent of this type) by the screen loupe to its parent when it
// ends by itself: a click, Enter, Esc or a lost grab. Not when the parent
// hides it.
constexpr int LOUPE_CLOSED = 40939;
