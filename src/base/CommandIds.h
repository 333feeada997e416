// Every command id of the program, with the numbers of the Windows resources
// so that menus, accelerators, toolbar buttons and handlers agree with the
// INI-visible state of that program (LookCommand = 32833 + MENUSTYLE,
// WindowModeCommand = 32931 + WIN_MODE). Plain data: no Qt, any thread.
//
// The list is written once, as an X-macro, so that the enum and the table of
// all ids (used to check that menus carry only named ids) cannot drift apart.
#pragma once

#include <cstddef>

// Each entry is X(name, number). A user defines a two-argument macro, expands the list with it,
// and then undefines it. Adding a command takes one line here, and the enum, kAllCommandIds and
// CommandIdName all follow from it. The group headings are block comments because every line ends
// in a backslash. Lines are spliced before comments are removed, so a // comment would swallow
// every entry after it. The list order is the order of kAllCommandIds, not numeric order:
// ID_FILE_SAVE_ALL (32965) comes before ID_FILE_MRU_FILE1 (32839).
#define TAGLOOM2_COMMAND_IDS(X)                                                \
    /* ﾌｧｲﾙ */                                                                 \
    X(ID_FILE_NEW, 57600)                                                      \
    X(ID_FILE_OPEN, 57601)                                                     \
    X(ID_FILE_CLOSE, 57602)                                                    \
    X(ID_FILE_SAVE, 57603)                                                     \
    X(ID_FILE_SAVE_AS, 57604)                                                  \
    X(ID_FILE_SAVE_ALL, 32965) /* never has a handler: always disabled */      \
    X(ID_FILE_RELOAD_SJIS, 32967)                                              \
    X(ID_FILE_MRU_FILE1, 32839)                                                \
    X(ID_FILE_MRU_FILE2, 32840)                                                \
    X(ID_FILE_MRU_FILE3, 32841)                                                \
    X(ID_FILE_MRU_FILE4, 32842)                                                \
    X(ID_FILE_MRU_FILE5, 32843)                                                \
    X(ID_CODE_SJIS, 32845)                                                     \
    X(ID_CODE_EUC, 32846)                                                      \
    X(ID_CODE_JIS, 32847)                                                      \
    X(ID_CODE_UNICODE, 32848)                                                  \
    X(ID_BR_CRLF, 32850)                                                       \
    X(ID_BR_CR, 32851)                                                         \
    X(ID_BR_LF, 32852)                                                         \
    X(ID_APP_EXIT, 57665)                                                      \
    /* 編集 */                                                                 \
    X(ID_EDIT_UNDO, 57643)                                                     \
    X(ID_EDIT_REDO, 32853)                                                     \
    X(ID_EDIT_CUT, 57635)                                                      \
    X(ID_EDIT_COPY, 57634)                                                     \
    X(ID_EDIT_PASTE, 57637)                                                    \
    X(ID_EDIT_DELETE, 32854)                                                   \
    X(ID_EDIT_SELECT_ALL, 32855)                                               \
    X(ID_EDIT_PASTE_AS_HTML, 32856)                                            \
    X(ID_EDIT_FIND, 32857)                                                     \
    X(ID_EDIT_REPLACE, 32858)                                                  \
    X(ID_EDIT_JUMP, 32859)                                                     \
    X(ID_EDIT_NEXT_STRAY_BYTE, 33101)                                          \
    X(ID_EDIT_KANA_1, 33102)                                                   \
    X(ID_EDIT_KANA_2, 33103)                                                   \
    X(ID_EDIT_KANA_3, 33104)                                                   \
    X(ID_EDIT_KANA_4, 33105)                                                   \
    X(ID_EDIT_KANA_5, 33106)                                                   \
    X(ID_EDIT_KANA_6, 33107)                                                   \
    X(ID_BOOKMARK_SET1, 32860)                                                 \
    X(ID_BOOKMARK_SET2, 32861)                                                 \
    X(ID_BOOKMARK_SET3, 32862)                                                 \
    X(ID_BOOKMARK_SET4, 32863)                                                 \
    X(ID_BOOKMARK_SET5, 32864)                                                 \
    X(ID_BOOKMARK_GO1, 32865)                                                  \
    X(ID_BOOKMARK_GO2, 32866)                                                  \
    X(ID_BOOKMARK_GO3, 32867)                                                  \
    X(ID_BOOKMARK_GO4, 32868)                                                  \
    X(ID_BOOKMARK_GO5, 32869)                                                  \
    /* 書式 and 挿入 */                                                        \
    X(ID_TAG_BOLD, 32870)                                                      \
    X(ID_TAG_ITALIC, 32871)                                                    \
    X(ID_TAG_UNDERLINE, 32872)                                                 \
    X(ID_TAG_STRIKE, 32873)                                                    \
    X(ID_TAG_TELETYPE, 32874)                                                  \
    X(ID_TAG_FONT, 32875)                                                      \
    X(ID_TAG_LINE_BREAK, 32876)                                                \
    X(ID_TAG_LINK, 32877)                                                      \
    X(ID_TAG_IMAGE, 32878)                                                     \
    X(ID_TAG_HR, 32879)                                                        \
    X(ID_TAG_TABLE, 32880)                                                     \
    X(ID_TAG_DATE, 32881)                                                      \
    X(ID_TAG_COLOR_CODE, 32882)                                                \
    X(ID_TAG_COMMENT, 32883)                                                   \
    X(ID_TAG_NBSP, 32884)                                                      \
    X(ID_TAG_LT, 32885)                                                        \
    X(ID_TAG_GT, 32886)                                                        \
    X(ID_TAG_QUOT, 32887)                                                      \
    X(ID_TAG_AMP, 32888)                                                       \
    X(ID_TAG_UL, 32889)                                                        \
    X(ID_TAG_OL, 32890)                                                        \
    X(ID_TAG_DL, 32891)                                                        \
    X(ID_TAG_BLINK, 32972)                                                     \
    X(ID_TAG_SUP, 32973)                                                       \
    X(ID_TAG_SUB, 32974)                                                       \
    X(ID_TAG_PRE, 32975)                                                       \
    X(ID_TAG_H1, 32976)                                                        \
    X(ID_TAG_H2, 32977)                                                        \
    X(ID_TAG_H3, 32978)                                                        \
    X(ID_TAG_H4, 32979)                                                        \
    X(ID_TAG_H5, 32980)                                                        \
    X(ID_TAG_H6, 32981)                                                        \
    X(ID_TAG_ALIGN_LEFT, 32969)                                                \
    X(ID_TAG_ALIGN_CENTER, 32970)                                              \
    X(ID_TAG_ALIGN_RIGHT, 32971)                                               \
    X(ID_USERTAG_EDIT, 32892)                                                  \
    X(ID_USERTAG_1, 32893)                                                     \
    X(ID_USERTAG_2, 32894)                                                     \
    X(ID_USERTAG_3, 32895)                                                     \
    X(ID_USERTAG_4, 32896)                                                     \
    X(ID_USERTAG_5, 32897)                                                     \
    X(ID_USERTAG_6, 32898)                                                     \
    X(ID_USERTAG_7, 32899)                                                     \
    X(ID_USERTAG_8, 32900)                                                     \
    X(ID_USERTAG_9, 32901)                                                     \
    X(ID_USERTAG_10, 32902)                                                    \
    X(ID_USERTAG_11, 32903)                                                    \
    X(ID_USERTAG_12, 32904)                                                    \
    X(ID_USERTAG_13, 32905)                                                    \
    X(ID_USERTAG_14, 32906)                                                    \
    X(ID_USERTAG_15, 32907)                                                    \
    X(ID_USERTAG_16, 32908)                                                    \
    X(ID_USERTAG_17, 32909)                                                    \
    X(ID_USERTAG_18, 32910)                                                    \
    X(ID_USERTAG_19, 32911)                                                    \
    X(ID_USERTAG_20, 32912)                                                    \
    /* FTP */                                                                  \
    X(ID_FTP_CONNECT, 32913)                                                   \
    X(ID_FTP_DISCONNECT, 32914)                                                \
    X(ID_FTP_TRANS_AUTO, 32915)                                                \
    X(ID_FTP_TRANS_ASCII, 32916)                                               \
    X(ID_FTP_TRANS_BINARY, 32917)                                              \
    X(ID_FTP_REFRESH, 32918)                                                   \
    X(ID_FTP_DOT_VIEW, 32919)                                                  \
    X(ID_FTP_CHECK_OVERWRITE, 32920)                                           \
    X(ID_FTP_LIST_DETAILS, 32921)                                              \
    X(ID_FTP_LIST_LIST, 32922)                                                 \
    X(ID_FTP_LIST_SMALL_ICONS, 32923)                                          \
    X(ID_FTP_LIST_LARGE_ICONS, 32924)                                          \
    X(ID_FTP_LOCAL_UPLOAD, 32954)                                              \
    X(ID_FTP_LOCAL_MKDIR, 32955)                                               \
    X(ID_FTP_LOCAL_RENAME, 32956)                                              \
    X(ID_FTP_LOCAL_DELETE, 32957)                                              \
    X(ID_FTP_LOCAL_EDIT, 32958)                                                \
    X(ID_FTP_LOCAL_PROPERTIES, 32959)                                          \
    X(ID_FTP_REMOTE_DOWNLOAD, 32960)                                           \
    X(ID_FTP_REMOTE_MKDIR, 32961)                                              \
    X(ID_FTP_REMOTE_RENAME, 32962)                                             \
    X(ID_FTP_REMOTE_DELETE, 32963)                                             \
    X(ID_FTP_REMOTE_CHMOD, 32964)                                              \
    X(ID_FTP_PUBLISH, 32990) /* サイトへ公開 */                                \
    /* ツール */                                                               \
    X(ID_TOOL_EDIT, 32925)                                                     \
    X(ID_TOOL_SITE_CONVERT, 33108)                                             \
    X(ID_TOOL_CHECK_FOLDER, 33140)                                             \
    X(ID_TOOL_1, 32926)                                                        \
    X(ID_TOOL_2, 32927)                                                        \
    X(ID_TOOL_3, 32928)                                                        \
    X(ID_TOOL_4, 32929)                                                        \
    X(ID_TOOL_5, 32930)                                                        \
    /* 表示: settings for new pages (main frame) */                            \
    X(ID_NEWWIN_TAB, 32931)                                                    \
    X(ID_NEWWIN_VSPLIT, 32932)                                                 \
    X(ID_NEWWIN_HSPLIT, 32933)                                                 \
    X(ID_NEWWIN_ENGINE_IE, 32934)                                              \
    X(ID_NEWWIN_ENGINE_GECKO, 32935)                                           \
    X(ID_NEWWIN_REALTIME, 32936)                                               \
    X(ID_NEWWIN_ALT_R, 32937)                                                  \
    /* 表示: the current page (view); own ids so the view, which sees a      \
       command first, does not swallow the new-page settings */               \
    X(ID_PAGE_ENGINE_IE, 32938)                                                \
    X(ID_PAGE_ENGINE_GECKO, 32939)                                             \
    X(ID_PAGE_REALTIME, 32940)                                                 \
    X(ID_PAGE_ALT_R, 32941)                                                    \
    X(ID_PAGE_APPLY_EDITOR_SETTINGS, 32968)                                    \
    X(ID_PREVIEW_REFRESH, 32982) /* "DUMMY", Alt+R */                          \
    X(ID_LOOK_OFFICE2000, 32833)                                               \
    X(ID_LOOK_OFFICEXP, 32834)                                                 \
    X(ID_LOOK_OFFICE2003, 32835)                                               \
    X(ID_LOOK_WINDOWSXP, 32836)                                                \
    X(ID_LOOK_VS2005, 32837)                                                   \
    X(ID_VIEW_TOOLBAR, 59392)                                                  \
    X(ID_VIEW_STATUS_BAR, 59393)                                               \
    X(ID_VIEW_CUSTOMIZE, 32770)                                                \
    X(ID_VIEW_USER_TOOLBAR1, 32793)                                            \
    X(ID_VIEW_USER_TOOLBAR2, 32794)                                            \
    X(ID_VIEW_USER_TOOLBAR3, 32795)                                            \
    X(ID_VIEW_USER_TOOLBAR4, 32796)                                            \
    X(ID_VIEW_USER_TOOLBAR5, 32797)                                            \
    X(ID_VIEW_USER_TOOLBAR6, 32798)                                            \
    X(ID_VIEW_USER_TOOLBAR7, 32799)                                            \
    X(ID_VIEW_USER_TOOLBAR8, 32800)                                            \
    X(ID_VIEW_USER_TOOLBAR9, 32801)                                            \
    X(ID_VIEW_USER_TOOLBAR10, 32802)                                           \
    X(ID_VIEW_FOLDER_TREE, 32966) /* never has a handler: always disabled */   \
    X(ID_VIEW_OFFLINE, 32945)                                                  \
    X(ID_GENERAL_OPTIONS, 32946)                                               \
    X(ID_EDITOR_SETTINGS, 32947)                                               \
    /* ｳｨﾝﾄﾞｳ */                                                               \
    X(ID_WINDOW_ARRANGE, 57649)                                                \
    X(ID_WINDOW_CASCADE, 57650)                                                \
    X(ID_WINDOW_TILE_HORZ, 57651)                                              \
    X(ID_NEXT_PANE, 57680)                                                     \
    X(ID_PREV_PANE, 57681)                                                     \
    /* ﾍﾙﾌﾟ */                                                                 \
    X(ID_HELP_MAIL, 32948)                                                     \
    X(ID_HELP_HOMEPAGE, 32949)                                                 \
    X(ID_HELP_FAQ, 32950)                                                      \
    X(ID_HELP_ENGINES, 32951)                                                  \
    X(ID_HELP_TUTORIAL_T, 32952)                                               \
    X(ID_HELP_TUTORIAL_K, 32953)                                               \
    X(ID_APP_ABOUT, 57664)

enum CommandId : int {
// Turns X(ID_FILE_NEW, 57600) into "ID_FILE_NEW = 57600," so each enumerator keeps its resource
// number. The trailing comma after the last entry is allowed in an enum. The base type is int, so
// ids compare directly with the plain int ids that OnCommand and the menus pass around.
#define TAGLOOM2_COMMAND_ENUM(name, value) name = value,
    // Expands the whole list into enumerators. The enum itself accepts two names with one number.
    // If that ever happened, CommandIdName would return whichever name comes first in the list.
    TAGLOOM2_COMMAND_IDS(TAGLOOM2_COMMAND_ENUM)
#undef TAGLOOM2_COMMAND_ENUM
};

// Ranges whose members are addressed by number (slot n, entry n).
constexpr int kRecentFileCount = 5;
// Bookmarks use two runs of five: ID_BOOKMARK_SET1 to SET5 (32860 to 32864), then ID_BOOKMARK_GO1
// to GO5 (32865 to 32869). Slot n's go command is therefore ID_BOOKMARK_SET1 + kBookmarkCount + n
// - 1. For slot 2, that is 32860 + 5 + 1 = 32866 = ID_BOOKMARK_GO2.
constexpr int kBookmarkCount = 5;
// User tag n is ID_USERTAG_1 + n - 1, from 32893 to 32912; for example, tag 7 is 32899.
// ID_USERTAG_EDIT at 32892 sits just below this range and is not counted in it.
constexpr int kUserTagCount = 20;
// Tool n is ID_TOOL_1 + n - 1, from 32926 to 32930. ID_TOOL_EDIT, ID_TOOL_SITE_CONVERT and
// ID_TOOL_CHECK_FOLDER lie outside this run.
constexpr int kToolCount = 5;
// User toolbar n is ID_VIEW_USER_TOOLBAR1 + n - 1, from 32793 to 32802.
constexpr int kUserToolbarCount = 10;
// Each assertion below ties the first and last id of a range to its count, so renumbering one end
// without updating the count stops the build. The ids in between are consecutive as the list
// writes them. Here the check is 32843 - 32839 + 1 = 5.
static_assert(ID_FILE_MRU_FILE5 - ID_FILE_MRU_FILE1 + 1 == kRecentFileCount);
// The set and go commands form one run of ten, 32869 - 32860 + 1 = 10 = 2 * 5. That single run is
// what makes the SET1 + 5 + n - 1 arithmetic for go commands hold.
static_assert(ID_BOOKMARK_GO5 - ID_BOOKMARK_SET1 + 1 == 2 * kBookmarkCount);
// 32912 - 32893 + 1 = 20.
static_assert(ID_USERTAG_20 - ID_USERTAG_1 + 1 == kUserTagCount);
// 32930 - 32926 + 1 = 5, the same span as the five tool slots addressed by number.
static_assert(ID_TOOL_5 - ID_TOOL_1 + 1 == kToolCount);
// 32802 - 32793 + 1 = 10.
static_assert(ID_VIEW_USER_TOOLBAR10 - ID_VIEW_USER_TOOLBAR1 + 1 == kUserToolbarCount);
// The look menu turns the settings value MENUSTYLE into a command by adding it to 32833. Five
// looks cover MENUSTYLE 0 to 4, and 32833 + 4 = 32837 is ID_LOOK_VS2005. Moving any look id would
// break that mapping, and this assertion catches a change at the last one.
static_assert(ID_LOOK_OFFICE2000 + 4 == ID_LOOK_VS2005);  // 32833 + MENUSTYLE
// WIN_MODE 0, 1 and 2 map to ID_NEWWIN_TAB, ID_NEWWIN_VSPLIT and ID_NEWWIN_HSPLIT: 32931 + 2 =
// 32933. The new-page ids from 32934 on (engine, realtime, Alt+R) follow this range but are not
// window modes.
static_assert(ID_NEWWIN_TAB + 2 == ID_NEWWIN_HSPLIT);      // 32931 + WIN_MODE

// Every command id once, in the order of the list above.
inline constexpr CommandId kAllCommandIds[] = {
#define TAGLOOM2_COMMAND_VALUE(name, value) name,
    TAGLOOM2_COMMAND_IDS(TAGLOOM2_COMMAND_VALUE)
#undef TAGLOOM2_COMMAND_VALUE
};

// The enumerator's name of a command id ("ID_FILE_NEW"), or nullptr when the
// number is not a command id. For diagnostics and tests.
constexpr const char* CommandIdName(int id)
{
// Each entry becomes one if statement that compares id with the entry's number and returns the
// name, which the # operator makes into a string literal. The function is a linear search in list
// order. It is constexpr, so a constant id can be named at compile time.
#define TAGLOOM2_COMMAND_NAME(name, value) \
    if (id == value) return #name;
    // Expands every check in list order. A number that matches none, such as 0 or 57599, falls
    // through to nullptr.
    TAGLOOM2_COMMAND_IDS(TAGLOOM2_COMMAND_NAME)
#undef TAGLOOM2_COMMAND_NAME
    return nullptr;
}
