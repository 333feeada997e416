/*
 * Builds the program's menu trees, its accelerator and toolbar tables and the status and tooltip
 * strings of each command as plain data. Small helpers in the anonymous namespace assemble each
 * popup; the public functions keep each finished menu in a function-local static that is built on
 * the first call and hand out references to it. MenuTextFor searches those menus by command id,
 * and StringsFor looks a command up in a fixed table before it derives texts for the numbered id
 * runs. The remaining functions build the menu texts for recent files and user tags, doubling '&'
 * in names so they show literally.
 */
#include "base/MenuResources.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace menus {
namespace {

// A command entry with the id as given and no submenu; FindEntry matches entries on this id.
MenuEntry Cmd(int id, std::string text)
{
    return MenuEntry{id, std::move(text), {}, false};
}

// A submenu carries id 0, so FindEntry never returns it for a lookup and only searches its
// children.
MenuEntry Popup(std::string text, std::vector<MenuEntry> entries)
{
    return MenuEntry{0, std::move(text), std::move(entries), false};
}

// A separator has no id or text; FindEntry skips it together with any children.
MenuEntry Bar()
{
    return MenuEntry{0, {}, {}, true};
}

// Entries "<prefix>n(&n)" or "<prefix>(&n)" for a run of consecutive ids.
std::vector<MenuEntry> Numbered(int firstId, int count, std::string_view prefix, bool numberInText)
{
    // With firstId 500, count 3 and prefix "X", this yields ids 500-502 with the texts "X1(&1)",
    // "X2(&2)", "X3(&3)" when numberInText is true, and "X(&1)", "X(&2)", "X(&3)" when it is
    // false.
    std::vector<MenuEntry> out;
    for (int n = 1; n <= count; ++n) {
        std::string text(prefix);
        if (numberInText) text += std::to_string(n);
        text += "(&" + std::to_string(n) + ")";
        out.push_back(Cmd(firstId + n - 1, std::move(text)));
    }
    return out;
}

// Shared by both File popups, so their last entries match.
MenuEntry ExitEntry() { return Cmd(ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"); }

// The short File popup used by MenuBar128: new, open, a separator and exit.
std::vector<MenuEntry> FilePopup128()
{
    return {
        Cmd(ID_FILE_NEW, "新規作成(&N)\tCtrl+N"),
        Cmd(ID_FILE_OPEN, "開く(&O)...\tCtrl+O"),
        Bar(),
        ExitEntry(),
    };
}

// The full File popup of MenuBar129; its recent-file run starts at ID_FILE_MRU_FILE1 and holds
// kRecentFileCount consecutive ids.
std::vector<MenuEntry> FilePopup129()
{
    return {
        Cmd(ID_FILE_NEW, "新規作成(&N)\tCtrl+N"),
        Cmd(ID_FILE_OPEN, "開く(&O)...\tCtrl+O"),
        Cmd(ID_FILE_CLOSE, "閉じる(&C)"),
        Bar(),
        Cmd(ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"),
        Cmd(ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."),
        Cmd(ID_FILE_SAVE_ALL, "全て保存(&L)"),
        Bar(),
        Cmd(ID_FILE_RELOAD_SJIS, "SJISで再読み込み(&R)"),
        Bar(),
        // Placeholders: the frame rewrites them with RecentFileMenuText.
        Popup("最近使ったファイル(&E)", Numbered(ID_FILE_MRU_FILE1, kRecentFileCount, "最近使ったファイル", true)),
        Popup("保存時の文字コード(&Z)",
              {
                  Cmd(ID_CODE_SJIS, "SJIS(&S)"),
                  Cmd(ID_CODE_EUC, "EUC(&E)"),
                  Cmd(ID_CODE_JIS, "JIS(&J)"),
                  Cmd(ID_CODE_UNICODE, "UNICODE(&U)"),
              }),
        Popup("保存時の改行コード(&B)",
              {
                  Cmd(ID_BR_CRLF, "CR+LF  < Windows 標準 > (&W)"),
                  Cmd(ID_BR_CR, "CR  < Macintosh 標準 > (&M)"),
                  Cmd(ID_BR_LF, "LF  < Unix/Linux 標準 > (&U)"),
              }),
        Bar(),
        ExitEntry(),
    };
}

// Undo to select all, as both the Edit menu and the editor's context menu
// show them (the context menu puts the HTML paste beside the plain one).
std::vector<MenuEntry> EditCommands(bool htmlPasteAmongPastes)
{
    // Undo through paste are shared by both callers, in the same order.
    std::vector<MenuEntry> out = {
        Cmd(ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+Z"),
        Cmd(ID_EDIT_REDO, "やり直し(&R)\tCtrl+Y"),
        Bar(),
        Cmd(ID_EDIT_CUT, "切り取り(&T)\tCtrl+X"),
        Cmd(ID_EDIT_COPY, "ｺﾋﾟｰ(&C)\tCtrl+C"),
        Cmd(ID_EDIT_PASTE, "貼り付け(&P)\tCtrl+V"),
    };
    // Only the context menu puts HTML paste here; EditPopup passes false and adds the same command
    // further down, so the id appears once in each menu.
    if (htmlPasteAmongPastes) out.push_back(Cmd(ID_EDIT_PASTE_AS_HTML, "HTMLに変換して貼り付け(&M)"));
    out.push_back(Cmd(ID_EDIT_DELETE, "削除(&L)\tDelete"));
    out.push_back(Bar());
    out.push_back(Cmd(ID_EDIT_SELECT_ALL, "全て選択(&A)\tCtrl+A"));
    return out;
}

std::vector<MenuEntry> EditPopup()
{
    std::vector<MenuEntry> out = EditCommands(false);
    // The set and go bookmark runs take separate id ranges of kBookmarkCount each, both labelled
    // from 1.
    const std::vector<MenuEntry> rest = {
        Bar(),
        Cmd(ID_EDIT_PASTE_AS_HTML, "HTMLに変換して貼り付け(&M)"),
        Bar(),
        Cmd(ID_EDIT_FIND, "検索(&F)"),
        Cmd(ID_EDIT_REPLACE, "置換(&H)"),
        Cmd(ID_EDIT_JUMP, "指定行へジャンプ(&J)"),
        Cmd(ID_EDIT_NEXT_STRAY_BYTE, "次の不正なバイトへ(&B)\tF8"),
        Popup("文字種の変換(&K)", {Cmd(ID_EDIT_KANA_1, "全角英数→半角"), Cmd(ID_EDIT_KANA_2, "半角英数→全角"),
                                  Cmd(ID_EDIT_KANA_3, "カタカナ→半角ｶﾀｶﾅ"), Cmd(ID_EDIT_KANA_4, "半角ｶﾀｶﾅ→カタカナ"),
                                  Cmd(ID_EDIT_KANA_5, "ひらがな→カタカナ"), Cmd(ID_EDIT_KANA_6, "カタカナ→ひらがな")}),
        Bar(),
        Popup("しおりを設定(&S)", Numbered(ID_BOOKMARK_SET1, kBookmarkCount, "しおり", false)),
        Popup("しおりへ移動(&V)", Numbered(ID_BOOKMARK_GO1, kBookmarkCount, "しおり", false)),
    };
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<MenuEntry> FormatPopup()
{
    // The heading run, ID_TAG_H1 and the five ids after it labelled 1 through 6, is appended after
    // this separator.
    std::vector<MenuEntry> decorations = {
        Cmd(ID_TAG_BLINK, "点滅(&K)"),
        Cmd(ID_TAG_SUP, "上付き(&P)"),
        Cmd(ID_TAG_SUB, "下付き(&C)"),
        Cmd(ID_TAG_PRE, "ベタ書き(&Z)"),
        Bar(),
    };
    // The temporary vector from Numbered lives for the whole loop, so moving its elements out is
    // allowed.
    for (MenuEntry& heading : Numbered(ID_TAG_H1, 6, "見出し", true)) decorations.push_back(std::move(heading));
    return {
        Cmd(ID_TAG_BOLD, "太字(&B)"),
        Cmd(ID_TAG_ITALIC, "斜体(&I)"),
        Cmd(ID_TAG_UNDERLINE, "下線(&U)"),
        Cmd(ID_TAG_STRIKE, "打ち消し線(&S)"),
        Cmd(ID_TAG_TELETYPE, "固定端(&T)"),
        Cmd(ID_TAG_FONT, "フォントの設定(&F)"),
        Popup("文字装飾など(&M)", std::move(decorations)),
        Bar(),
        Cmd(ID_TAG_ALIGN_LEFT, "左寄せ(&L)"),
        Cmd(ID_TAG_ALIGN_CENTER, "中央寄せ(&C)"),
        Cmd(ID_TAG_ALIGN_RIGHT, "右寄せ(&R)"),
    };
}

// The editor's context menu shows the line break without its shortcut text
// and gives the bulleted list another access key.
std::vector<MenuEntry> InsertPopup(bool forContextMenu)
{
    // An edit command and a separator, then kUserTagCount placeholder entries whose access keys
    // come from UserTagSuffix.
    std::vector<MenuEntry> userTags = {Cmd(ID_USERTAG_EDIT, "登録/編集(&T)"), Bar()};
    for (int n = 1; n <= kUserTagCount; ++n)
        userTags.push_back(Cmd(ID_USERTAG_1 + n - 1, "未登録" + UserTagSuffix(n)));  // the frame shows the names at update
    return {
        Cmd(ID_TAG_LINE_BREAK, forContextMenu ? "改行(&B)" : "改行(&B)\tCtrl+Enter"),
        Cmd(ID_TAG_LINK, "リンク(&L)"),
        Cmd(ID_TAG_IMAGE, "画像(&I)"),
        Cmd(ID_TAG_HR, "水平線(&Z)"),
        Cmd(ID_TAG_TABLE, "表(&H)"),
        Cmd(ID_TAG_DATE, "現在の日時(&T)"),
        Cmd(ID_TAG_COLOR_CODE, "カラーコード(&C)"),
        Bar(),
        Popup("リスト(&S)",
              {
                  Cmd(ID_TAG_UL, forContextMenu ? "番号なしリスト(&S)" : "番号なしリスト(&I)"),
                  Cmd(ID_TAG_OL, "番号付きリスト(&O)"),
                  Cmd(ID_TAG_DL, "説明付きリスト(&D)"),
              }),
        Popup("特殊文字(&K)",
              {
                  Cmd(ID_TAG_COMMENT, "コメント(&C)"),
                  Cmd(ID_TAG_NBSP, "半角スペース(&S)"),
                  Cmd(ID_TAG_LT, "< (&Q)"),
                  Cmd(ID_TAG_GT, "> (&P)"),
                  Cmd(ID_TAG_QUOT, "\" (&D)"),
                  Cmd(ID_TAG_AMP, "&& (F)"),
              }),
        Bar(),
        Popup("ユーザ定義タグ・定型文(&U)", std::move(userTags)),
    };
}

// Shared unchanged by both menu bars.
std::vector<MenuEntry> FtpPopup()
{
    return {
        Cmd(ID_FTP_CONNECT, "接続(&C)"),
        Cmd(ID_FTP_DISCONNECT, "切断(&D)"),
        Bar(),
        Cmd(ID_FTP_TRANS_AUTO, "自動判別転送モード(&Z)"),
        Cmd(ID_FTP_TRANS_ASCII, "アスキーモード転送モード(&A)"),
        Cmd(ID_FTP_TRANS_BINARY, "バイナリモード転送モード(&B)"),
        Bar(),
        Cmd(ID_FTP_REFRESH, "最新の情報に更新(&R)"),
        Cmd(ID_FTP_DOT_VIEW, "DOT(UNIXの隠しファイル)も表示する(&H)"),
        Cmd(ID_FTP_CHECK_OVERWRITE, "上書き確認を行なう(U)"),
        Bar(),
        Cmd(ID_FTP_PUBLISH, "サイトへ公開(&P)..."),
        Bar(),
        Cmd(ID_FTP_LIST_DETAILS, "詳細表示(&S)"),
        Cmd(ID_FTP_LIST_LIST, "一覧表示(&I)"),
        Cmd(ID_FTP_LIST_SMALL_ICONS, "小さなアイコン(&T)"),
        Cmd(ID_FTP_LIST_LARGE_ICONS, "大きなアイコン(&O)"),
    };
}

std::vector<MenuEntry> ToolPopup()
{
    // The tool placeholders take ids from ID_TOOL_1 on, kToolCount of them, each showing only its
    // number as access key.
    std::vector<MenuEntry> out = {Cmd(ID_TOOL_EDIT, "外部ツールの登録/編集(&E)"),
                                  Cmd(ID_TOOL_SITE_CONVERT, "サイトの文字コード変換(&C)..."),
                                  Cmd(ID_TOOL_CHECK_FOLDER, "フォルダ内のページを検証(&V)..."), Bar()};
    // Placeholders: the frame shows the registered names (or these) at update.
    for (MenuEntry& tool : Numbered(ID_TOOL_1, kToolCount, "未登録", false)) out.push_back(std::move(tool));
    return out;
}

// Shared by the new-window and the current-page submenus so both read alike; Cmd copies each into
// the entry's std::string.
const char* const kEngineIe = "レンダリングエンジンに IE を使用(&I)";
const char* const kEngineGecko = "レンダリングエンジンに Gecko を使用(&G)";
const char* const kRealTime = "2 画面モードを リアルタイム更新で行なう(&R)";
const char* const kAltR = "2 画面モードを Alt+R 押下で行なう(&A)";

// With pageOpen false the list ends after the status bar entry; with true it adds the current-page
// submenu, the folder tree, offline and the two settings commands.
std::vector<MenuEntry> ViewPopup(bool pageOpen)
{
    std::vector<MenuEntry> out = {
        Popup("新規ウィンドウの作成モード(&W)",
              {
                  Cmd(ID_NEWWIN_TAB, "タブモード(&T)"),
                  Cmd(ID_NEWWIN_VSPLIT, "縦分割の 2 画面モード(&X)"),
                  Cmd(ID_NEWWIN_HSPLIT, "横分割の 2 画面モード(&Y)"),
                  Bar(),
                  Cmd(ID_NEWWIN_ENGINE_IE, kEngineIe),
                  Cmd(ID_NEWWIN_ENGINE_GECKO, kEngineGecko),
                  Bar(),
                  Cmd(ID_NEWWIN_REALTIME, kRealTime),
                  Cmd(ID_NEWWIN_ALT_R, kAltR),
              }),
        Popup("ウィンドの外観を変更する(&G)",
              {
                  Cmd(ID_LOOK_OFFICE2000, "Office &2000"),
                  Cmd(ID_LOOK_OFFICEXP, "Office &XP"),
                  Cmd(ID_LOOK_OFFICE2003, "Office 200&3"),
                  Cmd(ID_LOOK_WINDOWSXP, "&Windows XP"),
                  Cmd(ID_LOOK_VS2005, "VS.NET 200&5"),
              }),
        Popup("ﾂｰﾙ ﾊﾞｰ(&T)",
              {
                  Cmd(ID_VIEW_TOOLBAR, "標準(&S)"),
                  Bar(),
                  Cmd(ID_VIEW_CUSTOMIZE, "&Customize..."),
              }),
        Cmd(ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"),
    };
    if (!pageOpen) return out;
    const std::vector<MenuEntry> pageEntries = {
        Bar(),
        Popup("現在のウィンドウを変更する(&N)",
              {
                  Cmd(ID_PAGE_ENGINE_IE, kEngineIe),
                  Cmd(ID_PAGE_ENGINE_GECKO, kEngineGecko),
                  Bar(),
                  Cmd(ID_PAGE_REALTIME, kRealTime),
                  Cmd(ID_PAGE_ALT_R, kAltR),
                  Bar(),
                  Cmd(ID_PAGE_APPLY_EDITOR_SETTINGS, "「エディタの設定(E)」で変更されたオプションを反映(&O)"),
              }),
        Cmd(ID_VIEW_FOLDER_TREE, "フォルダツリー(&I)"),
        Bar(),
        Cmd(ID_VIEW_OFFLINE, "オフライン処理(&Z)"),
        Bar(),
        Cmd(ID_GENERAL_OPTIONS, "総合オプション(&O)"),
        Cmd(ID_EDITOR_SETTINGS, "エディタの設定(&E)"),
    };
    out.insert(out.end(), pageEntries.begin(), pageEntries.end());
    return out;
}

std::vector<MenuEntry> WindowPopup()
{
    return {
        Cmd(ID_WINDOW_CASCADE, "重ねて表示(&C)"),
        Cmd(ID_WINDOW_TILE_HORZ, "並べて表示(&T)"),
        Cmd(ID_WINDOW_ARRANGE, "ｱｲｺﾝの整列(&A)"),
    };
}

std::vector<MenuEntry> HelpPopup()
{
    return {
        Cmd(ID_HELP_MAIL, "作者へメールを送信(&M)"),
        Cmd(ID_HELP_HOMEPAGE, "作者のHPへ(&H)"),
        Cmd(ID_HELP_FAQ, "Tagloom オンラインFAQ(&Q)"),
        Cmd(ID_HELP_ENGINES, "レンダリングエンジンについて(&R)"),
        Bar(),
        Cmd(ID_HELP_TUTORIAL_T, "HTMLタグ入門講座(&T)"),
        Cmd(ID_HELP_TUTORIAL_K, "Web制作基礎講座(&K)"),
        Bar(),
        Cmd(ID_APP_ABOUT, "Tagloom のﾊﾞｰｼﾞｮﾝ情報(&A)..."),
    };
}

} // namespace

// Built once on the first call; the function-local static is initialized once even if first calls
// race, and the returned reference stays valid for the rest of the program.
const std::vector<MenuEntry>& MenuBar128()
{
    static const std::vector<MenuEntry> menu = {
        Popup("ﾌｧｲﾙ(&F)", FilePopup128()),
        Popup("FTP(&P)", FtpPopup()),
        Popup("表示(&V)", ViewPopup(false)),
        Popup("ﾍﾙﾌﾟ(&H)", HelpPopup()),
    };
    return menu;
}

// The full bar: nine popups in this order.
const std::vector<MenuEntry>& MenuBar129()
{
    static const std::vector<MenuEntry> menu = {
        Popup("ﾌｧｲﾙ(&F)", FilePopup129()),
        Popup("編集(&E)", EditPopup()),
        Popup("書式(&O)", FormatPopup()),
        Popup("挿入(&I)", InsertPopup(false)),
        Popup("FTP(&P)", FtpPopup()),
        Popup("ツール(&T)", ToolPopup()),
        Popup("表示(&V)", ViewPopup(true)),
        Popup("ｳｨﾝﾄﾞｳ(&W)", WindowPopup()),
        Popup("ﾍﾙﾌﾟ(&H)", HelpPopup()),
    };
    return menu;
}

const std::vector<MenuEntry>& EditorContextMenu180()
{
    // A lambda builds this menu because it appends to EditCommands(true) instead of listing every
    // entry directly.
    static const std::vector<MenuEntry> menu = [] {
        std::vector<MenuEntry> out = EditCommands(true);
        out.push_back(Bar());
        out.push_back(Popup("書式(&O)", FormatPopup()));
        out.push_back(Popup("挿入(&I)", InsertPopup(true)));
        return out;
    }();
    return menu;
}

const std::vector<MenuEntry>& FtpLocalContextMenu154()
{
    // Context menus are plain command lists with no popup title; like the bars, each is built
    // once.
    static const std::vector<MenuEntry> menu = {
        Cmd(ID_FTP_LOCAL_UPLOAD, "このファイルをアップロード(&U)"),
        Bar(),
        Cmd(ID_FTP_LOCAL_MKDIR, "ディレクトリ作成(&L)"),
        Cmd(ID_FTP_LOCAL_RENAME, "選択中のアイテムのファイル名変更(&R)"),
        Cmd(ID_FTP_LOCAL_DELETE, "選択中のアイテムを削除(&W)"),
        Bar(),
        Cmd(ID_FTP_LOCAL_EDIT, "選択中のアイテムをTagloomで編集(&E)"),
        Cmd(ID_FTP_LOCAL_PROPERTIES, "選択中のアイテムのプロパティを表示(&P)"),
    };
    return menu;
}

const std::vector<MenuEntry>& FtpRemoteContextMenu155()
{
    static const std::vector<MenuEntry> menu = {
        Cmd(ID_FTP_REMOTE_DOWNLOAD, "このファイルをダウンロード(&D)"),
        Bar(),
        Cmd(ID_FTP_REMOTE_MKDIR, "ディレクトリ作成(&L)"),
        Cmd(ID_FTP_REMOTE_RENAME, "選択中のアイテムのファイル名変更(&R)"),
        Cmd(ID_FTP_REMOTE_DELETE, "選択中のアイテムを削除(&W)"),
        Cmd(ID_FTP_REMOTE_CHMOD, "パーミッション[属性]の変更(&P)"),
    };
    return menu;
}

const std::vector<MenuEntry>& ToolbarContextMenu131()
{
    static const std::vector<MenuEntry> menu = {
        Cmd(ID_VIEW_TOOLBAR, "標準(&S)"),
        Bar(),
        Cmd(ID_VIEW_CUSTOMIZE, "&Customize..."),
    };
    return menu;
}

// Depth-first search that returns the first entry in menu order with this id; the pointer stays
// valid because each menu is a static vector never changed after it is built.
const MenuEntry* FindEntry(const std::vector<MenuEntry>& menu, int id)
{
    for (const MenuEntry& entry : menu) {
        if (entry.separator) continue;
        // Id 0 never matches, so a lookup of 0 cannot return a popup and ends with null.
        if (entry.id == id && id != 0) return &entry;
        if (const MenuEntry* inner = FindEntry(entry.popup, id)) return inner;
    }
    return nullptr;
}

std::string MenuTextFor(int id)
{
    // ID_PREVIEW_REFRESH is in no menu, only in the accelerator table, so it gets a fixed text
    // before the search.
    if (id == ID_PREVIEW_REFRESH) return "DUMMY";
    // Menus are searched in this order, so an id in several of them takes its text from the first:
    // MenuBar129 comes before MenuBar128, and both come before the context menus.
    for (const auto* menu : {&MenuBar129(), &MenuBar128(), &EditorContextMenu180(), &FtpLocalContextMenu154(),
                             &FtpRemoteContextMenu155(), &ToolbarContextMenu131()}) {
        if (const MenuEntry* entry = FindEntry(*menu, id)) return entry->text;
    }
    // An id found in no menu gives an empty string.
    return {};
}

const std::vector<Accelerator>& Accelerators128()
{
    // Each row holds a key, three flags and a command id. The two KeyF6 rows differ only in the
    // second flag, which separates ID_NEXT_PANE from ID_PREV_PANE.
    static const std::vector<Accelerator> table = {
        {'N', true, false, false, ID_FILE_NEW},
        {'O', true, false, false, ID_FILE_OPEN},
        {'S', true, false, false, ID_FILE_SAVE},
        {'Z', true, false, false, ID_EDIT_UNDO},
        {'Y', true, false, false, ID_EDIT_REDO},
        {'X', true, false, false, ID_EDIT_CUT},
        {'C', true, false, false, ID_EDIT_COPY},
        {'V', true, false, false, ID_EDIT_PASTE},
        {'A', true, false, false, ID_EDIT_SELECT_ALL},
        {'F', true, false, false, ID_EDIT_FIND},
        {'H', true, false, false, ID_EDIT_REPLACE},
        {KeyEnter, true, false, false, ID_TAG_LINE_BREAK},
        {'R', false, false, true, ID_PREVIEW_REFRESH},
        {KeyF6, false, false, false, ID_NEXT_PANE},
        {KeyF6, false, true, false, ID_PREV_PANE},
        {KeyF8, false, false, false, ID_EDIT_NEXT_STRAY_BYTE},
    };
    return table;
}

const std::vector<int>& Toolbar128()
{
    // Button ids in toolbar order; each 0 marks a separator between groups. Only the first two
    // user tags get buttons.
    static const std::vector<int> buttons = {
        ID_FILE_NEW,      ID_FILE_OPEN,        ID_FILE_SAVE,       0,
        ID_EDIT_CUT,      ID_EDIT_COPY,        ID_EDIT_PASTE,      0,
        ID_EDIT_UNDO,     ID_EDIT_REDO,        0,
        ID_TAG_LINE_BREAK, ID_TAG_FONT,        ID_TAG_LINK,        ID_TAG_IMAGE, ID_TAG_TABLE, 0,
        ID_USERTAG_1,     ID_USERTAG_2,        0,
        ID_TAG_ALIGN_LEFT, ID_TAG_ALIGN_CENTER, ID_TAG_ALIGN_RIGHT, 0,
        ID_APP_ABOUT,
    };
    return buttons;
}

namespace {

// Pairs a command id with its combined status and tooltip text, which Split later separates.
struct StringResource {
    int id;
    const char* text;  // "status\ntooltip"
};

// The string table for the commands with a fixed text. Status and tooltip
// texts are shown as they stand, so "&" is written single here. Numbered runs
// (recent files, bookmarks, user tags, tools, user toolbars) are made below.
constexpr StringResource kStrings[] = {
    {ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, "既存のﾌｧｲﾙを開く\n開く"},
    {ID_FILE_CLOSE, "作業中のﾌｧｲﾙを閉じる\n閉じる"},
    {ID_FILE_SAVE, "作業中のﾌｧｲﾙを上書きして保存\n上書き保存"},
    {ID_FILE_SAVE_AS, "作業中のﾌｧｲﾙを新しい名前で保存\n名前を付けて保存"},
    {ID_FILE_SAVE_ALL, "開いている全てのﾌｧｲﾙを保存\n全て保存"},
    {ID_FILE_RELOAD_SJIS, "ﾍﾟｰｼﾞの文字コードを判別してSJISに変換\nSJISで再読み込み"},
    {ID_CODE_SJIS, "SJIS(Shift_JIS)で保存\nSJIS"},
    {ID_CODE_EUC, "EUC(EUC-JP)で保存\nEUC"},
    {ID_CODE_JIS, "JIS(ISO-2022-JP)で保存\nJIS"},
    {ID_CODE_UNICODE, "UNICODE(UTF-8)で保存\nUNICODE"},
    {ID_BR_CRLF, "改行をCR+LFにして保存\nCR+LF"},
    {ID_BR_CR, "改行をCRにして保存\nCR"},
    {ID_BR_LF, "改行をLFにして保存\nLF"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
    {ID_EDIT_REDO, "元に戻した動作をやり直す\nやり直し"},
    {ID_EDIT_CUT, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動\n切り取り"},
    {ID_EDIT_COPY, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟｰ"},
    {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
    {ID_EDIT_DELETE, "選択範囲を削除\n削除"},
    {ID_EDIT_SELECT_ALL, "ﾍﾟｰｼﾞ全体を選択\n全て選択"},
    {ID_EDIT_PASTE_AS_HTML, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのﾃｷｽﾄをHTMLに変換して貼り付け\nHTMLに変換して貼り付け"},
    {ID_EDIT_FIND, "文字列を検索\n検索"},
    {ID_EDIT_REPLACE, "文字列を置換\n置換"},
    {ID_EDIT_JUMP, "指定した行へ移動\n指定行へジャンプ"},
    {ID_EDIT_NEXT_STRAY_BYTE, "次の不正なバイトを選択\n次の不正なバイトへ"},
    {ID_EDIT_KANA_1, "選択範囲の全角英数字を半角に変換\n全角英数→半角"},
    {ID_EDIT_KANA_2, "選択範囲の半角英数字を全角に変換\n半角英数→全角"},
    {ID_EDIT_KANA_3, "選択範囲のカタカナを半角ｶﾀｶﾅに変換\nカタカナ→半角ｶﾀｶﾅ"},
    {ID_EDIT_KANA_4, "選択範囲の半角ｶﾀｶﾅをカタカナに変換\n半角ｶﾀｶﾅ→カタカナ"},
    {ID_EDIT_KANA_5, "選択範囲のひらがなをカタカナに変換\nひらがな→カタカナ"},
    {ID_EDIT_KANA_6, "選択範囲のカタカナをひらがなに変換\nカタカナ→ひらがな"},
    {ID_TAG_BOLD, "選択範囲を太字にする\n太字"},
    {ID_TAG_ITALIC, "選択範囲を斜体にする\n斜体"},
    {ID_TAG_UNDERLINE, "選択範囲に下線を引く\n下線"},
    {ID_TAG_STRIKE, "選択範囲に打ち消し線を引く\n打ち消し線"},
    {ID_TAG_TELETYPE, "選択範囲を固定幅の文字にする\n固定端"},
    {ID_TAG_FONT, "文字の種類・大きさ・色を設定\nﾌｫﾝﾄの設定"},
    {ID_TAG_LINE_BREAK, "改行ﾀｸﾞを挿入\n改行"},
    {ID_TAG_LINK, "ﾘﾝｸを挿入\nﾘﾝｸ"},
    {ID_TAG_IMAGE, "画像を挿入\n画像"},
    {ID_TAG_HR, "水平線を挿入\n水平線"},
    {ID_TAG_TABLE, "表を挿入\n表"},
    {ID_TAG_DATE, "現在の日時を挿入\n現在の日時"},
    {ID_TAG_COLOR_CODE, "ｶﾗｰｺｰﾄﾞを選んで挿入\nｶﾗｰｺｰﾄﾞ"},
    {ID_TAG_COMMENT, "ｺﾒﾝﾄを挿入\nｺﾒﾝﾄ"},
    {ID_TAG_NBSP, "半角ｽﾍﾟｰｽ(&nbsp;)を挿入\n半角ｽﾍﾟｰｽ"},
    {ID_TAG_LT, "< (&#060;)を挿入\n<"},
    {ID_TAG_GT, "> (&#062;)を挿入\n>"},
    {ID_TAG_QUOT, "\" (&#034;)を挿入\n\""},
    {ID_TAG_AMP, "& (&#038;)を挿入\n&"},
    {ID_TAG_UL, "番号なしﾘｽﾄを挿入\n番号なしﾘｽﾄ"},
    {ID_TAG_OL, "番号付きﾘｽﾄを挿入\n番号付きﾘｽﾄ"},
    {ID_TAG_DL, "説明付きﾘｽﾄを挿入\n説明付きﾘｽﾄ"},
    {ID_TAG_BLINK, "選択範囲を点滅させる\n点滅"},
    {ID_TAG_SUP, "選択範囲を上付き文字にする\n上付き"},
    {ID_TAG_SUB, "選択範囲を下付き文字にする\n下付き"},
    {ID_TAG_PRE, "選択範囲を整形済みﾃｷｽﾄにする\nﾍﾞﾀ書き"},
    {ID_TAG_H1, "選択範囲を見出し1にする\n見出し1"},
    {ID_TAG_H2, "選択範囲を見出し2にする\n見出し2"},
    {ID_TAG_H3, "選択範囲を見出し3にする\n見出し3"},
    {ID_TAG_H4, "選択範囲を見出し4にする\n見出し4"},
    {ID_TAG_H5, "選択範囲を見出し5にする\n見出し5"},
    {ID_TAG_H6, "選択範囲を見出し6にする\n見出し6"},
    {ID_TAG_ALIGN_LEFT, "選択範囲を左寄せにする\n左寄せ"},
    {ID_TAG_ALIGN_CENTER, "選択範囲を中央寄せにする\n中央寄せ"},
    {ID_TAG_ALIGN_RIGHT, "選択範囲を右寄せにする\n右寄せ"},
    {ID_USERTAG_EDIT, "ﾕｰｻﾞ定義ﾀｸﾞ・定型文を登録/編集\nﾕｰｻﾞ定義ﾀｸﾞの登録/編集"},
    {ID_FTP_CONNECT, "FTPｻｰﾊﾞｰに接続\n接続"},
    {ID_FTP_DISCONNECT, "FTPｻｰﾊﾞｰから切断\n切断"},
    {ID_FTP_TRANS_AUTO, "ﾌｧｲﾙの種類で転送ﾓｰﾄﾞを自動判別\n自動判別転送ﾓｰﾄﾞ"},
    {ID_FTP_TRANS_ASCII, "ｱｽｷｰﾓｰﾄﾞで転送\nｱｽｷｰﾓｰﾄﾞ"},
    {ID_FTP_TRANS_BINARY, "ﾊﾞｲﾅﾘﾓｰﾄﾞで転送\nﾊﾞｲﾅﾘﾓｰﾄﾞ"},
    {ID_FTP_REFRESH, "ﾘﾓｰﾄとﾛｰｶﾙの一覧を最新の情報に更新\n最新の情報に更新"},
    {ID_FTP_PUBLISH, "変更したファイルだけを計画を確認してから公開\nサイトへ公開"},
    {ID_FTP_DOT_VIEW, "DOTで始まる隠しﾌｧｲﾙの表示/非表示\nDOTﾌｧｲﾙの表示"},
    {ID_FTP_CHECK_OVERWRITE, "同じ名前のﾌｧｲﾙを上書きする前に確認\n上書き確認"},
    {ID_FTP_LIST_DETAILS, "一覧を詳細表示にする\n詳細表示"},
    {ID_FTP_LIST_LIST, "一覧を一覧表示にする\n一覧表示"},
    {ID_FTP_LIST_SMALL_ICONS, "一覧を小さなｱｲｺﾝで表示\n小さなｱｲｺﾝ"},
    {ID_FTP_LIST_LARGE_ICONS, "一覧を大きなｱｲｺﾝで表示\n大きなｱｲｺﾝ"},
    {ID_FTP_LOCAL_UPLOAD, "選択中のﾌｧｲﾙをｱｯﾌﾟﾛｰﾄﾞ\nｱｯﾌﾟﾛｰﾄﾞ"},
    {ID_FTP_LOCAL_MKDIR, "ﾛｰｶﾙにﾌｫﾙﾀﾞを作成\nﾃﾞｨﾚｸﾄﾘ作成"},
    {ID_FTP_LOCAL_RENAME, "選択中のﾛｰｶﾙのｱｲﾃﾑの名前を変更\nﾌｧｲﾙ名変更"},
    {ID_FTP_LOCAL_DELETE, "選択中のﾛｰｶﾙのｱｲﾃﾑを削除\n削除"},
    {ID_FTP_LOCAL_EDIT, "選択中のﾌｧｲﾙをﾍﾟｰｼﾞとして開く\nTagloomで編集"},
    {ID_FTP_LOCAL_PROPERTIES, "選択中のﾛｰｶﾙのｱｲﾃﾑのﾌﾟﾛﾊﾟﾃｨを表示\nﾌﾟﾛﾊﾟﾃｨ"},
    {ID_FTP_REMOTE_DOWNLOAD, "選択中のﾌｧｲﾙをﾀﾞｳﾝﾛｰﾄﾞ\nﾀﾞｳﾝﾛｰﾄﾞ"},
    {ID_FTP_REMOTE_MKDIR, "ﾘﾓｰﾄにﾃﾞｨﾚｸﾄﾘを作成\nﾃﾞｨﾚｸﾄﾘ作成"},
    {ID_FTP_REMOTE_RENAME, "選択中のﾘﾓｰﾄのｱｲﾃﾑの名前を変更\nﾌｧｲﾙ名変更"},
    {ID_FTP_REMOTE_DELETE, "選択中のﾘﾓｰﾄのｱｲﾃﾑを削除\n削除"},
    {ID_FTP_REMOTE_CHMOD, "選択中のﾘﾓｰﾄのｱｲﾃﾑのﾊﾟｰﾐｯｼｮﾝを変更\nﾊﾟｰﾐｯｼｮﾝの変更"},
    {ID_TOOL_EDIT, "外部ﾂｰﾙを登録/編集\n外部ﾂｰﾙの登録/編集"},
    {ID_TOOL_SITE_CONVERT, "フォルダ内のページの文字コードと改行コードを変換\nサイトの文字コード変換"},
    {ID_TOOL_CHECK_FOLDER, "フォルダ内のページをすべて検証して検証ペインに一覧表示\nフォルダの検証"},
    {ID_NEWWIN_TAB, "新しいﾍﾟｰｼﾞをﾀﾌﾞﾓｰﾄﾞで開く\nﾀﾌﾞﾓｰﾄﾞ"},
    {ID_NEWWIN_VSPLIT, "新しいﾍﾟｰｼﾞを縦分割の2画面で開く\n縦分割"},
    {ID_NEWWIN_HSPLIT, "新しいﾍﾟｰｼﾞを横分割の2画面で開く\n横分割"},
    {ID_NEWWIN_ENGINE_IE, "新しいﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰにIEを使用\nIE"},
    {ID_NEWWIN_ENGINE_GECKO, "新しいﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰにGeckoを使用\nGecko"},
    {ID_NEWWIN_REALTIME, "新しいﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰを入力と同時に更新\nﾘｱﾙﾀｲﾑ更新"},
    {ID_NEWWIN_ALT_R, "新しいﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰをAlt+Rで更新\nAlt+Rで更新"},
    {ID_PAGE_ENGINE_IE, "このﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰにIEを使用\nIE"},
    {ID_PAGE_ENGINE_GECKO, "このﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰにGeckoを使用\nGecko"},
    {ID_PAGE_REALTIME, "このﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰを入力と同時に更新\nﾘｱﾙﾀｲﾑ更新"},
    {ID_PAGE_ALT_R, "このﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰをAlt+Rで更新\nAlt+Rで更新"},
    {ID_PAGE_APPLY_EDITOR_SETTINGS, "変更したｴﾃﾞｨﾀの設定をこのﾍﾟｰｼﾞに反映\nｴﾃﾞｨﾀの設定を反映"},
    {ID_PREVIEW_REFRESH, "ﾌﾟﾚﾋﾞｭｰを更新\nﾌﾟﾚﾋﾞｭｰの更新"},
    {ID_LOOK_OFFICE2000, "Office 2000 の外観にする\nOffice 2000"},
    {ID_LOOK_OFFICEXP, "Office XP の外観にする\nOffice XP"},
    {ID_LOOK_OFFICE2003, "Office 2003 の外観にする\nOffice 2003"},
    {ID_LOOK_WINDOWSXP, "Windows XP の外観にする\nWindows XP"},
    {ID_LOOK_VS2005, "VS.NET 2005 の外観にする\nVS.NET 2005"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
    {ID_VIEW_CUSTOMIZE, "ﾂｰﾙ ﾊﾞｰとｷｰﾎﾞｰﾄﾞをｶｽﾀﾏｲｽﾞ\nｶｽﾀﾏｲｽﾞ"},
    {ID_VIEW_FOLDER_TREE, "ﾌｫﾙﾀﾞﾂﾘｰの表示/非表示\nﾌｫﾙﾀﾞﾂﾘｰ"},
    {ID_VIEW_OFFLINE, "ｵﾌﾗｲﾝ作業に切り替える\nｵﾌﾗｲﾝ処理"},
    {ID_GENERAL_OPTIONS, "総合ｵﾌﾟｼｮﾝを設定\n総合ｵﾌﾟｼｮﾝ"},
    {ID_EDITOR_SETTINGS, "ｴﾃﾞｨﾀの色やﾌｫﾝﾄを設定\nｴﾃﾞｨﾀの設定"},
    {ID_WINDOW_ARRANGE, "ｱｲｺﾝをｳｨﾝﾄﾞｳの下に整列\nｱｲｺﾝの整列"},
    {ID_WINDOW_CASCADE, "ｳｨﾝﾄﾞｳを重ねて表示\n重ねて表示"},
    {ID_WINDOW_TILE_HORZ, "ｳｨﾝﾄﾞｳを並べて表示\n並べて表示"},
    {ID_NEXT_PANE, "次のｳｨﾝﾄﾞｳに切り替える\n次のﾍﾟｲﾝ"},
    {ID_PREV_PANE, "前のｳｨﾝﾄﾞｳに切り替える\n前のﾍﾟｲﾝ"},
    {ID_HELP_MAIL, "作者へﾒｰﾙを送信\nﾒｰﾙを送信"},
    {ID_HELP_HOMEPAGE, "作者のﾎｰﾑﾍﾟｰｼﾞを開く\n作者のHP"},
    {ID_HELP_FAQ, "Tagloom のｵﾝﾗｲﾝFAQを開く\nｵﾝﾗｲﾝFAQ"},
    {ID_HELP_ENGINES, "ﾚﾝﾀﾞﾘﾝｸﾞｴﾝｼﾞﾝの説明を開く\nﾚﾝﾀﾞﾘﾝｸﾞｴﾝｼﾞﾝについて"},
    {ID_HELP_TUTORIAL_T, "HTMLﾀｸﾞ入門講座を開く\nHTMLﾀｸﾞ入門講座"},
    {ID_HELP_TUTORIAL_K, "Web制作基礎講座を開く\nWeb制作基礎講座"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑ情報、ﾊﾞｰｼﾞｮﾝ、著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
};

// Cuts at the first '\n': the part before it is the status text and the rest the tooltip; with no
// '\n' the whole text is status and the tooltip is empty.
CommandStrings Split(std::string_view resource)
{
    const std::size_t newline = resource.find('\n');
    if (newline == std::string_view::npos) return {std::string(resource), {}};
    return {std::string(resource.substr(0, newline)), std::string(resource.substr(newline + 1))};
}

// A member n (1-based) of a numbered run, or 0 when id is outside it.
int MemberOf(int id, int first, int count)
{
    // With first 300 and count 4, id 302 gives 3 and id 304 gives 0; returning 0 outside the run
    // lets a caller test the result in an if.
    return id >= first && id < first + count ? id - first + 1 : 0;
}

} // namespace

CommandStrings StringsFor(int id)
{
    // A linear search of kStrings where the first match wins; fixed entries are tried before the
    // numbered runs, so an id found in both gets the table's text.
    const auto found =
        std::find_if(std::begin(kStrings), std::end(kStrings), [id](const StringResource& s) { return s.id == id; });
    if (found != std::end(kStrings)) return Split(found->text);

    // The runs are tried in turn, and the first run that contains id builds its two texts with n
    // in them.
    if (int n = MemberOf(id, ID_FILE_MRU_FILE1, kRecentFileCount))
        return {"このﾌｧｲﾙを開く", "最近使ったﾌｧｲﾙ" + std::to_string(n)};
    if (int n = MemberOf(id, ID_BOOKMARK_SET1, kBookmarkCount))
        return {"ｶｰｿﾙの行にしおり" + std::to_string(n) + "を設定/解除", "しおり" + std::to_string(n) + "を設定"};
    if (int n = MemberOf(id, ID_BOOKMARK_GO1, kBookmarkCount))
        return {"しおり" + std::to_string(n) + "の行へ移動", "しおり" + std::to_string(n) + "へ移動"};
    if (int n = MemberOf(id, ID_USERTAG_1, kUserTagCount))
        return {"ﾕｰｻﾞ定義ﾀｸﾞ" + std::to_string(n) + "を挿入", "ﾕｰｻﾞ定義ﾀｸﾞ" + std::to_string(n)};
    if (int n = MemberOf(id, ID_TOOL_1, kToolCount))
        return {"外部ﾂｰﾙ" + std::to_string(n) + "でﾍﾟｰｼﾞを開く", "外部ﾂｰﾙ" + std::to_string(n)};
    if (int n = MemberOf(id, ID_VIEW_USER_TOOLBAR1, kUserToolbarCount))
        return {"ﾕｰｻﾞ ﾂｰﾙ ﾊﾞｰ" + std::to_string(n) + "の表示/非表示", "ﾕｰｻﾞ ﾂｰﾙ ﾊﾞｰ" + std::to_string(n)};
    // An id in neither the table nor any run gives an empty status and tooltip.
    return {};
}

std::string RecentFileMenuText(int n, const std::string& path)
{
    // The suffix "(&n)" gives entry n the access key n; an empty path marks an unused slot with a
    // fixed text.
    const std::string suffix = "(&" + std::to_string(n) + ")";
    if (path.empty()) return "最近使ったファイルなし" + suffix;
    // The path's own '&' characters are doubled so the menu shows them instead of taking them as
    // access keys.
    return DoubleAmpersands(path) + suffix;
}

std::string DoubleAmpersands(std::string_view text)
{
    std::string shown;
    // Reserving the input size covers text with no '&'; each '&' adds one more byte, so "a&&b"
    // becomes "a&&&&b".
    shown.reserve(text.size());
    for (char c : text) {
        shown += c;
        if (c == '&') shown += '&';
    }
    return shown;
}

std::string UserTagMenuText(int n, bool registered, const std::string& name)
{
    // Unregistered slots show the same placeholder that InsertPopup builds.
    return (registered ? DoubleAmpersands(name) : std::string("未登録")) + UserTagSuffix(n);
}

std::string UserTagSuffix(int n)
{
    // Outside 1 through kUserTagCount no access key is added.
    if (n < 1 || n > kUserTagCount) return {};
    // Keys run 1-9, then 0 for n 10, then letters from A: n 11 gives A and n 12 gives B.
    char key = n <= 9 ? char('0' + n) : n == 10 ? '0' : char('A' + n - 11);
    return std::string("(&") + key + ")";
}

const std::vector<std::pair<int, std::string>>& HelpLinks()
{
    // Built once like the menus; pairs help command ids with their targets in HelpPopup's order,
    // and ID_APP_ABOUT has no entry.
    static const std::vector<std::pair<int, std::string>> links = {
        {ID_HELP_MAIL, "mailto:author@tagloom2.example.org"},
        {ID_HELP_HOMEPAGE, "https://tagloom2.example.org/"},
        {ID_HELP_FAQ, "https://tagloom2.example.org/faq/"},
        {ID_HELP_ENGINES, "https://tagloom2.example.org/engines/"},
        {ID_HELP_TUTORIAL_T, "https://html-tutorial.example.org/"},
        {ID_HELP_TUTORIAL_K, "https://web-kiso.example.org/"},
    };
    return links;
}

} // namespace menus
